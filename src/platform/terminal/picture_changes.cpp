/*
 * Resolves each pixel to its palette colour, compares it with the colour kept from the last update
 * and stores the new one in the same pass, so a difference is reported once and the caller must
 * draw it before updating again.
 */
#include "platform/terminal/picture_changes.h"

#include <algorithm>

namespace platform {

void PictureChanges::update(const Vga& vga) {
    // The palette as 18-bit colours, so that a pixel is compared in one step.
    std::array<std::uint32_t, 256> colour;
    const std::uint8_t* p = vga.palette();
    for (int i = 0; i < 256; ++i) {
        colour[i] = std::uint32_t(p[i * 3] & 63) << 16 | std::uint32_t(p[i * 3 + 1] & 63) << 8 |
                    std::uint32_t(p[i * 3 + 2] & 63);
    }
    // Starts inside out so that min and max work from the first changed row.
    bounds_ = {Vga::kWidth, Vga::kHeight, 0, 0};
    for (int y = 0; y < Vga::kHeight; ++y) {
        const std::uint8_t* now = vga.pixels() + y * Vga::kWidth;
        std::uint32_t* was = shown_.data() + y * Vga::kWidth;
        ChangedSpan s;
        for (int x = 0; x < Vga::kWidth; ++x) {
            const std::uint32_t c = colour[now[x]];
            // While valid_ is false each pixel counts as changed, whatever shown_ holds.
            if (c != was[x] || !valid_) {
                s.first = std::min(s.first, x);
                s.last = x;
                was[x] = c;
            }
        }
        rows_[y] = s;
        if (s.any()) {
            bounds_.x0 = std::min(bounds_.x0, s.first);
            bounds_.x1 = std::max(bounds_.x1, s.last + 1);
            bounds_.y0 = std::min(bounds_.y0, y);
            bounds_.y1 = y + 1;
        }
    }
    // Turns the inside-out start value into a plain zero rectangle when nothing changed.
    if (bounds_.empty()) bounds_ = {};
    valid_ = true;
}

}  // namespace platform
