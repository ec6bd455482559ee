/*
 * Compares two indexed pictures by the colours they show, not by their indices. The constructor
 * packs both palettes into lookup tables, so that changed() costs two look-ups a pixel; area()
 * runs it over the lines and widens the bounds line by line.
 */
#include "changed_area.h"

#include <algorithm>
#include <cstring>

namespace flicdump {

FrameChange::FrameChange(const std::uint8_t* before, const RgbPalette& before_palette,
                         const std::uint8_t* after, const RgbPalette& after_palette, int width,
                         int height)
    : before_(before),
      after_(after),
      width_(width),
      height_(height),
      same_palette_(before_palette == after_palette) {
    for (int e = 0; e < 256; ++e) {
        before_colours_[e] = colour_of(before_palette, e);
        after_colours_[e] = colour_of(after_palette, e);
    }
}

Rect FrameChange::area() const {
    int left = width_, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < height_; ++y) {
        const std::size_t row = std::size_t(y) * width_;
        // Most lines of an animation stay as they were: compare them whole first.
        if (same_palette_ && std::memcmp(before_ + row, after_ + row, width_) == 0) continue;
        int first = 0;
        while (first < width_ && !changed(row + first)) ++first;
        if (first == width_) continue;
        // Needs no lower bound: the scan from the left stopped at a changed pixel, which ends this
        // one too.
        int last = width_ - 1;
        while (!changed(row + last)) --last;
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    // top still -1 means no line changed.
    if (top < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace flicdump
