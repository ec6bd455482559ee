#pragma once
// What changed from one picture to the next, in colours: the pixels that show another colour,
// and the smallest rectangle that holds them.

#include <array>
#include <cstddef>
#include <cstdint>

#include "rgb_palette.h"

namespace flicdump {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width == 0 || height == 0; }
};

// A palette entry's colour as one number, 0xRRGGBB.
inline std::uint32_t colour_of(const RgbPalette& palette, int entry) {
    return std::uint32_t(palette[3 * entry]) << 16 | std::uint32_t(palette[3 * entry + 1]) << 8 |
           palette[3 * entry + 2];
}

class FrameChange {
  public:
    // Both pictures are width x height indices, row by row; they must outlive this object.
    FrameChange(const std::uint8_t* before, const RgbPalette& before_palette,
                const std::uint8_t* after, const RgbPalette& after_palette, int width, int height);

    // Whether the pixel shows another colour, whatever its indices: drawing the changed pixels
    // of `after` over `before` gives `after`'s colours exactly.
    bool changed(std::size_t i) const {
        return before_colours_[before_[i]] != after_colours_[after_[i]];
    }

    // The smallest rectangle holding every changed pixel; empty when none did.
    Rect area() const;

  private:
    const std::uint8_t* before_;
    const std::uint8_t* after_;
    int width_, height_;
    std::array<std::uint32_t, 256> before_colours_, after_colours_;
    // The same colours in both: a line whose indices kept kept its colours.
    bool same_palette_;
};

}  // namespace flicdump
