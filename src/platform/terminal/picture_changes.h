#pragma once
// What changed in the picture of mode 0x13 since a terminal was last shown it, decided in
// colours: a pixel changed when the colour it shows did, by a new palette index or by a new
// palette entry under the same index. Every picture method keeps one and draws only what it
// names, so a palette change costs the pixels that look different, not the whole picture.

#include <array>
#include <cstdint>

#include "platform/machine/vga.h"

namespace platform {

// The framebuffer columns [first, last] of one row whose colour changed; none when
// first > last.
struct ChangedSpan {
    int first = Vga::kWidth, last = -1;
    bool any() const { return first <= last; }
};

// Framebuffer pixels [x0, x1) x [y0, y1).
struct FrameRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

class PictureChanges {
  public:
    using Rows = std::array<ChangedSpan, Vga::kHeight>;

    // The terminal no longer shows what was taken last: the next update names every pixel.
    void invalidate() { valid_ = false; }
    // Whether the colours of an earlier picture are taken, to compare with.
    bool valid() const { return valid_; }

    // Compares the framebuffer's colours with those taken last and takes the new ones. Every
    // row is named whole the first time and after invalidate().
    void update(const Vga& vga);

    // What the last update found, by row, and the rectangle around all of it.
    const Rows& rows() const { return rows_; }
    FrameRect bounds() const { return bounds_; }
    bool any() const { return !bounds_.empty(); }

  private:
    bool valid_ = false;
    std::array<std::uint32_t, Vga::kWidth * Vga::kHeight> shown_{};  // 0x00RRGGBB, 6 bits each
    Rows rows_{};
    FrameRect bounds_;
};

}  // namespace platform
