#pragma once
// Where the picture goes in the window: scaled by a whole number, then stretched to the 4:3
// shape of a monitor, centred, with black bars where the shape does not fit.

namespace platform::sdl {

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const Rect&) const = default;
};

struct Layout {
    int scale = 1;  // whole-number scale of the source picture, before the stretch
    Rect dest;      // the 4:3 area of the window the scaled picture is stretched over
};

// source_w x source_h shown in an output of out_w x out_h pixels. The 4:3 area is as wide as
// the scaled picture; a window too small for scale 1 gets the largest 4:3 area that fits.
Layout layout_for(int source_w, int source_h, int out_w, int out_h);

}  // namespace platform::sdl
