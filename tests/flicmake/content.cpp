/*
 * Makes short animations, each built around one kind of change from frame to frame: in the pixels,
 * the palette, both or neither. make_content() builds every shot from its frame number over a
 * shared background and base palette, with mix() standing in for a random generator. No state is
 * kept, so the same arguments give the same shots.
 */
#include "content.h"

namespace flicmaketest {

namespace {

// Scrambles the bits so that neighbouring inputs give unrelated values; 0 stays 0.
std::uint32_t mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352d;
    x ^= x >> 15;
    x *= 0x846ca68b;
    return x ^ (x >> 16);
}

RgbPalette palette_for(int seed, bool six_bit) {
    RgbPalette p{};
    for (int i = 0; i < 256 * 3; ++i) {
        // A palette uses 768 inputs and seeds are 769 apart, so palettes of neighbouring seeds
        // share none: seed 1 takes 769 to 1536, seed 2 starts at 1538.
        const std::uint8_t v = static_cast<std::uint8_t>(mix(seed * 769 + i));
        p[i] = six_bit ? flicwriter::widened(v >> 2) : v;
    }
    return p;
}

void fill(flicwriter::Image& image, int x0, int y0, int w, int h, std::uint8_t colour) {
    // Clamped to the image, so callers may pass rectangles that lie partly or wholly outside it.
    for (int y = std::max(y0, 0); y < std::min(y0 + h, image.height); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x0 + w, image.width); ++x) {
            image.at(x, y) = colour;
        }
    }
}

}  // namespace

std::string name_of(Content content) {
    switch (content) {
        case Content::noise:
            return "noise";
        case Content::moving_shapes:
            return "moving_shapes";
        case Content::palette_cycling:
            return "palette_cycling";
        case Content::palette_only:
            return "palette_only";
        case Content::stills:
            return "stills";
        case Content::far_apart:
            return "far_apart";
    }
    return "?";
}

std::vector<Shot> make_content(Content content, int width, int height, int frames, bool six_bit,
                               std::uint32_t time) {
    std::vector<Shot> shots;
    flicwriter::Image background(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Uses colours 16 to 55 only. Palette cycling turns exactly this range, and the shapes
            // are filled with colours below it so that they stand out.
            background.at(x, y) = static_cast<std::uint8_t>(16 + (x / 7 + y / 5) % 40);
        }
    }
    const RgbPalette base = palette_for(1, six_bit);
    for (int f = 0; f < frames; ++f) {
        Shot s;
        s.time = time;
        s.palette = base;
        switch (content) {
            case Content::noise:
                s.image = flicwriter::Image(width, height);
                for (std::size_t i = 0; i < s.image.pixels.size(); ++i) {
                    s.image.pixels[i] = static_cast<std::uint8_t>(mix(f * 1000003 + i));
                }
                break;
            case Content::moving_shapes:
                s.image = background;
                // Starts off the left edge: at width 320 the shape is 52 wide, and frame 0 shows
                // columns 0 to 41 of it.
                fill(s.image, f * 5 - 10, height / 3, 12 + width / 8, 9, 2);
                fill(s.image, width - 3 - f * 2, 0, 3, height, 3);
                break;
            case Content::palette_cycling:
                s.image = background;
                fill(s.image, f * 3, f * 2, 10, 10, 1);
                for (int i = 16; i < 56; ++i) {
                    for (int c = 0; c < 3; ++c) {
                        // Turns the 40 background colours by one entry a frame: in frame 1 entry
                        // 16 takes base colour 17 and entry 55 takes 16. The palette repeats after
                        // 40 frames.
                        s.palette[3 * i + c] = base[3 * (16 + (i - 16 + f) % 40) + c];
                    }
                }
                break;
            case Content::palette_only:
                s.image = background;
                // Seeds start at 2 because the base palette has seed 1.
                s.palette = palette_for(f + 2, six_bit);
                break;
            case Content::far_apart:
                s.image = background;
                for (int y = 0; y < height; ++y) {
                    s.image.at(0, y) = static_cast<std::uint8_t>(f + y);
                    s.image.at(width - 1, y) = static_cast<std::uint8_t>(f * 3 + y);
                    // At width 4 this column would be column 0 and overwrite the one drawn above;
                    // below that it would lie outside the image.
                    if (width > 4) s.image.at(width - 4, y) = static_cast<std::uint8_t>(f);
                }
                break;
            case Content::stills:
                // Every fourth frame is a plain image and the others repeat a still. With 8
                // frames, 0 to 2 are the background, 4 to 6 have a bar on top, and 3 and 7 are
                // plain.
                s.image = f % 4 == 3 ? flicwriter::Image(width, height) : background;
                if (f >= frames / 2 && f % 4 != 3) fill(s.image, 0, 0, width / 2 + 1, 2, 5);
                break;
        }
        shots.push_back(std::move(s));
    }
    return shots;
}

}  // namespace flicmaketest
