#include "changed_area.h"

#include <algorithm>
#include <cstring>

namespace flicdump {

FrameChange::FrameChange(const std::uint8_t* before, const RgbPalette& before_palette,
                         const std::uint8_t* after, const RgbPalette& after_palette, int width,
                         int height)
    : before_(before), after_(after), width_(width), height_(height) {
    for (int e = 0; e < 256; ++e) {
        recoloured_[e] = std::memcmp(&before_palette[3 * e], &after_palette[3 * e], 3) != 0;
        any_recoloured_ = any_recoloured_ || recoloured_[e];
    }
}

Rect FrameChange::area() const {
    int left = width_, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < height_; ++y) {
        const std::size_t row = std::size_t(y) * width_;
        // Most lines of an animation stay as they were: compare them whole first.
        if (!any_recoloured_ && std::memcmp(before_ + row, after_ + row, width_) == 0) continue;
        int first = -1, last = -1;
        for (int x = 0; x < width_; ++x) {
            if (changed(row + x)) {
                if (first < 0) first = x;
                last = x;
            }
        }
        if (first < 0) continue;
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (top < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace flicdump
