/*
 * Finds the largest whole-number scale whose 4:3 area still fits the window, and centres that
 * area.
 */
#include "platform/sdl/layout.h"

#include <algorithm>

namespace platform::sdl {

Layout layout_for(int source_w, int source_h, int out_w, int out_h) {
    (void)source_h;  // the monitor's shape, not the mode's, decides the height
    Layout layout;
    // 640 wide in 1920x1080 gives min(3, 4320 / 1920 = 2), so 1280x960 at (320, 60).
    int scale = std::min(out_w / source_w, (out_h * 4) / (source_w * 3));
    int w = 0;
    if (scale >= 1) {
        layout.scale = scale;
        w = source_w * scale;
    } else {
        layout.scale = 1;
        w = std::max(1, std::min(out_w, out_h * 4 / 3));
    }
    int h = std::max(1, w * 3 / 4);
    layout.dest = Rect{(out_w - w) / 2, (out_h - h) / 2, w, h};
    return layout;
}

}  // namespace platform::sdl
