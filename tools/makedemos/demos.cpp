#include "demos.h"

#include <cmath>
#include <numbers>

#include "drawing.h"
#include "flicwriter/animation.h"

namespace makedemos {

namespace {

using flicwriter::Image;
using flicwriter::Palette;
using flicwriter::Picture;

constexpr double kTau = 2 * std::numbers::pi;

// Colours: 0 black, 1 white, 2 red, 3 yellow, 4 dark blue; 16 to 79 the cycling band.
constexpr int kBand = 16;
constexpr int kBandColours = 64;

Palette base_palette() {
    Palette p{};
    set_colour(p, 1, 63, 63, 63);
    set_colour(p, 2, 63, 12, 8);
    set_colour(p, 3, 63, 56, 0);
    set_colour(p, 4, 4, 6, 24);
    return p;
}

}  // namespace

flicwriter::File shapes_fli() {
    constexpr int kFrames = 64;
    // Rings of the band's colours around the middle; cycling the palette makes them flow.
    Image background(320, 200);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const double d = std::hypot(x - 160.0, (y - 100.0) * 1.2);
            background.at(x, y) =
                static_cast<std::uint8_t>(kBand + static_cast<int>(d / 3) % kBandColours);
        }
    }
    std::vector<Picture> pictures;
    for (int f = 0; f < kFrames; ++f) {
        Picture p;
        p.image = background;
        p.palette = base_palette();
        rainbow(p.palette, kBand, kBandColours, f);
        const double t = kTau * f / kFrames;
        // A ball that bounces across and back once a loop.
        const int bx = 160 + static_cast<int>(120 * std::sin(t));
        const int by = 170 - static_cast<int>(130 * std::abs(std::sin(2 * t)));
        fill_circle(p.image, bx, by, 18, 2);
        fill_circle(p.image, bx - 6, by - 6, 5, 3);
        // A bar that slides down the left edge.
        fill_rect(p.image, 10, (f * 200 / kFrames) - 10, 24, 40, 1);
        frame_rect(p.image, 0, 0, 320, 200, 2, 1);
        pictures.push_back(std::move(p));
    }
    flicwriter::Mix mix;
    mix.type = flicwriter::kFli;
    mix.changes = flicwriter::Changes::delta_fli;
    mix.palette_chunk = flicwriter::kColor64;
    return flicwriter::make_animation(pictures, mix, 4);  // 4 jiffies: 17.5 frames a second
}

flicwriter::File small_flc() {
    constexpr int kFrames = 36;
    std::vector<Picture> pictures;
    for (int f = 0; f < kFrames; ++f) {
        Picture p;
        p.image = Image(120, 80, 4);
        p.palette = base_palette();
        frame_rect(p.image, 0, 0, 120, 80, 3, 1);
        // A dot circling the middle, a little square chasing it.
        const double t = kTau * f / kFrames;
        fill_circle(p.image, 60 + static_cast<int>(35 * std::cos(t)),
                    40 + static_cast<int>(22 * std::sin(t)), 7, 3);
        fill_rect(p.image, 56 + static_cast<int>(35 * std::cos(t - 1.2)),
                  36 + static_cast<int>(22 * std::sin(t - 1.2)), 8, 8, 2);
        pictures.push_back(std::move(p));
    }
    return flicwriter::make_animation(pictures, flicwriter::Mix{}, 50);
}

flicwriter::File large_flc() {
    constexpr int kFrames = 40;
    constexpr int kWidth = 640, kHeight = 480;
    // A checkerboard of the band's colours; the part that fits the screen is framed in white.
    Image board(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            board.at(x, y) =
                static_cast<std::uint8_t>(kBand + ((x / 40 + y / 40) % 2) * 32 + (x + y) / 40 % 32);
        }
    }
    frame_rect(board, (kWidth - 320) / 2, (kHeight - 200) / 2, 320, 200, 3, 1);
    Palette palette = base_palette();
    rainbow(palette, kBand, kBandColours, 0);
    std::vector<Picture> pictures;
    for (int f = 0; f < kFrames; ++f) {
        Picture p;
        p.image = board;
        p.palette = palette;
        // Rings spreading from the middle of the whole picture: only their middle is seen.
        for (int r = (f * 8) % 80; r < 400; r += 80) ring(p.image, 320, 240, r + 6, r, 1);
        fill_circle(p.image, 320, 240, 10, 2);
        pictures.push_back(std::move(p));
    }
    return flicwriter::make_animation(pictures, flicwriter::Mix{}, 40);
}

}  // namespace makedemos
