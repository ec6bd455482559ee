/*
 * Shapes are drawn by writing palette indices straight into the caller's image, so a later shape
 * covers an earlier one. Frames are built from fill_rect and discs from ring; those two clip to
 * the image, so shapes may lie partly or wholly outside it. The palette functions change only the
 * entries they are given.
 */
#include "drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace makedemos {

void fill_rect(flicwriter::Image& image, int x, int y, int w, int h, std::uint8_t colour) {
    // With y = -10 and h = 40, rows 0 to 29 are filled; a rectangle wholly outside leaves an empty
    // range.
    const int x0 = std::max(0, x), x1 = std::min(image.width, x + w);
    const int y0 = std::max(0, y), y1 = std::min(image.height, y + h);
    for (int yy = y0; yy < y1; ++yy) {
        for (int xx = x0; xx < x1; ++xx) image.at(xx, yy) = colour;
    }
}

void frame_rect(flicwriter::Image& image, int x, int y, int w, int h, int thickness,
                std::uint8_t colour) {
    fill_rect(image, x, y, w, thickness, colour);
    fill_rect(image, x, y + h - thickness, w, thickness, colour);
    fill_rect(image, x, y, thickness, h, colour);
    fill_rect(image, x + w - thickness, y, thickness, h, colour);
}

void ring(flicwriter::Image& image, int cx, int cy, int r_outer, int r_inner, std::uint8_t colour) {
    const int y0 = std::max(0, cy - r_outer), y1 = std::min(image.height - 1, cy + r_outer);
    const int x0 = std::max(0, cx - r_outer), x1 = std::min(image.width - 1, cx + r_outer);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            // Both radii are inclusive and compared squared, which needs no root; an inner radius
            // of 0 keeps the centre.
            if (d2 <= r_outer * r_outer && d2 >= r_inner * r_inner) image.at(x, y) = colour;
        }
    }
}

void fill_circle(flicwriter::Image& image, int cx, int cy, int r, std::uint8_t colour) {
    ring(image, cx, cy, r, 0, colour);
}

void set_colour(flicwriter::Palette& palette, int index, int r, int g, int b) {
    palette[3 * index] = static_cast<std::uint8_t>(r);
    palette[3 * index + 1] = static_cast<std::uint8_t>(g);
    palette[3 * index + 2] = static_cast<std::uint8_t>(b);
}

void rainbow(flicwriter::Palette& palette, int first, int count, int shift) {
    constexpr double kTau = 2 * std::numbers::pi;
    for (int i = 0; i < count; ++i) {
        // Raising shift by one moves each colour one entry down, and the modulo brings the first
        // round to the end.
        const double t = kTau * ((i + shift) % count) / count;
        auto level = [&](double phase) {
            // The sine spans 0 to 63, the full 6-bit range.
            return static_cast<int>(std::lround(31.5 + 31.5 * std::sin(t + phase)));
        };
        set_colour(palette, first + i, level(0), level(kTau / 3), level(2 * kTau / 3));
    }
}

}  // namespace makedemos
