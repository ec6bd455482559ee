// Writes animations in the forms that other decoders get wrong, for comparing exports:
//
//   awkward_flics DIR
//
// 321x200 SS2 (odd width: the last pixel of a line has a word of its own), 322x200 FLI_COPY (a
// width that is not a multiple of 4), and a FLI whose last frame ends the file without its pad
// byte: each 48 frames of a square moving over stripes, with a palette that cycles. Then the
// forms that are hard to export small or at the right speed: tiny (1x1, 4x3) and narrow (3x200)
// pictures, frames that change only colours on the screen, a palette rotation, a change of the
// whole palette, a 1/70 s FLI and a 1 ms FLC.

#include <cstdio>
#include <string>
#include <vector>

#include "flicwriter/animation.h"
#include "flicwriter/encode.h"

namespace {

using flicwriter::Changes;

std::vector<flicwriter::Picture> pictures(int width, int height) {
    constexpr int kFrames = 48;
    std::vector<flicwriter::Picture> out;
    for (int i = 0; i < kFrames; ++i) {
        flicwriter::Picture p;
        p.image = flicwriter::Image(width, height);
        const int sx = (i * 5) % (width - 40);
        const int sy = height / 3 + (i % 12) * 3;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                int v = 1 + (x / 9 + y / 7) % 48;
                if (x >= sx && x < sx + 40 && y >= sy && y < sy + 30) v = 200 + (x - sx) % 4;
                if (x == width - 1) v = 250 + (y + i) % 5;  // the last column changes every frame
                p.image.at(x, y) = static_cast<std::uint8_t>(v);
            }
        }
        for (int e = 0; e < 256; ++e) {
            const int shift = e >= 200 ? i : 0;
            p.palette[3 * e] = static_cast<std::uint8_t>((e * 5 + shift) % 64);
            p.palette[3 * e + 1] = static_cast<std::uint8_t>((e * 3) % 64);
            p.palette[3 * e + 2] = static_cast<std::uint8_t>((e * 7 + 2 * shift) % 64);
        }
        out.push_back(std::move(p));
    }
    return out;
}

// A 320x200 picture of bands over the palette's entries 1..`entries`.
flicwriter::Image bands(int width, int height, int entries) {
    flicwriter::Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.at(x, y) = static_cast<std::uint8_t>(1 + (x / 5 + y / 3) % entries);
        }
    }
    return image;
}

flicwriter::Palette gradient(int seed) {
    flicwriter::Palette p{};
    for (int e = 0; e < 256; ++e) {
        p[3 * e] = static_cast<std::uint8_t>((e + seed) % 64);
        p[3 * e + 1] = static_cast<std::uint8_t>((e * 2 + seed * 3) % 64);
        p[3 * e + 2] = static_cast<std::uint8_t>((63 - e + seed * 5) % 64);
    }
    return p;
}

// The picture stays; the colours of entries 1..64 turn round by one each frame.
std::vector<flicwriter::Picture> rotation() {
    std::vector<flicwriter::Picture> out;
    const flicwriter::Palette base = gradient(0);
    for (int i = 0; i < 48; ++i) {
        flicwriter::Palette p = base;
        for (int e = 1; e <= 64; ++e) {
            const int from = 1 + (e - 1 + i) % 64;
            for (int c = 0; c < 3; ++c) p[3 * e + c] = base[3 * from + c];
        }
        out.push_back({bands(320, 200, 64), p});
    }
    return out;
}

// The picture stays; a few colours on the screen change now and then.
std::vector<flicwriter::Picture> palette_only() {
    std::vector<flicwriter::Picture> out;
    flicwriter::Palette p = gradient(0);
    for (int i = 0; i < 48; ++i) {
        if (i % 4 == 3) p[3 * (1 + i % 32)] ^= 0x2A;
        out.push_back({bands(320, 200, 32), p});
    }
    return out;
}

// A square moving over bands; every 8 frames the whole palette is another.
std::vector<flicwriter::Picture> whole_palette() {
    std::vector<flicwriter::Picture> out;
    for (int i = 0; i < 48; ++i) {
        flicwriter::Image image = bands(320, 200, 200);
        for (int y = 60; y < 100; ++y) {
            for (int x = i * 5; x < i * 5 + 40; ++x) image.at(x, y) = 250;
        }
        out.push_back({image, gradient(i / 8 * 17)});
    }
    return out;
}

// `count` frames of a dot going along the pixels of a small picture.
std::vector<flicwriter::Picture> dot(int width, int height, int count) {
    std::vector<flicwriter::Picture> out;
    for (int i = 0; i < count; ++i) {
        flicwriter::Image image(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                image.at(x, y) = static_cast<std::uint8_t>(1 + (x + y) % 3);
        }
        image.at(i % width, (i / width) % height) = static_cast<std::uint8_t>(5 + i % 7);
        out.push_back({image, gradient(1)});
    }
    return out;
}

// 3x200: bands going down the picture, one line a frame.
std::vector<flicwriter::Picture> narrow() {
    std::vector<flicwriter::Picture> out;
    for (int i = 0; i < 48; ++i) {
        flicwriter::Image image(3, 200);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 3; ++x) {
                image.at(x, y) = static_cast<std::uint8_t>(1 + ((y + 200 - i) / 4 + x) % 16);
            }
        }
        out.push_back({image, gradient(2)});
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: awkward_flics DIR\n");
        return 2;
    }
    struct Named {
        const char* name;
        flicwriter::File file;
    };
    std::vector<Named> files = {
        {"321x200_ss2_last_pixel.flc",
         flicwriter::make_animation(
             pictures(321, 200),
             {flicwriter::kFlc, Changes::delta_flc, flicwriter::kColor256, true}, 40)},
        {"322x200_fli_copy.flc",
         flicwriter::make_animation(
             pictures(322, 200), {flicwriter::kFlc, Changes::fli_copy, flicwriter::kColor256, true},
             40)},
        {"320x200_no_last_pad.fli",
         flicwriter::make_animation(
             pictures(320, 200),
             {flicwriter::kFli, Changes::delta_fli, flicwriter::kColor64, false}, 5)},
        {"1x1_tiny.flc", flicwriter::make_animation(dot(1, 1, 24), {}, 50)},
        {"4x3_tiny.flc", flicwriter::make_animation(dot(4, 3, 24), {}, 50)},
        {"3x200_narrow.flc", flicwriter::make_animation(narrow(), {}, 40)},
        {"320x200_palette_only.flc", flicwriter::make_animation(palette_only(), {}, 40)},
        {"320x200_palette_rotation.fli",
         flicwriter::make_animation(
             rotation(), {flicwriter::kFli, Changes::delta_fli, flicwriter::kColor64, true}, 4)},
        {"320x200_whole_palette.flc", flicwriter::make_animation(whole_palette(), {}, 40)},
        {"320x200_1_jiffy.fli",
         flicwriter::make_animation(
             pictures(320, 200), {flicwriter::kFli, Changes::delta_fli, flicwriter::kColor64, true},
             1)},
        {"320x200_1_ms.flc", flicwriter::make_animation(pictures(320, 200), {}, 1)},
    };
    // Ends the last frame with a chunk of odd length, then leaves its pad byte out.
    files[2].file.frames.back().chunks.push_back({99, {1, 2, 3}});
    files[2].file.pad_last = false;
    for (const Named& f : files) {
        const std::string path = std::string(argv[1]) + "/" + f.name;
        if (!flicwriter::save(flicwriter::write_file(f.file), path.c_str())) {
            std::fprintf(stderr, "awkward_flics: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
