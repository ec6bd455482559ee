#pragma once
// What changed from one frame to the next: the pixels whose palette index or shown colour
// changed, and the smallest rectangle that holds them.

#include <array>
#include <cstddef>
#include <cstdint>

#include "rgb_palette.h"

namespace flicdump {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width == 0 || height == 0; }
};

class FrameChange {
  public:
    // Both pictures are width x height indices, row by row; they and the palettes must outlive
    // this object.
    FrameChange(const std::uint8_t* before, const RgbPalette& before_palette,
                const std::uint8_t* after, const RgbPalette& after_palette, int width, int height);

    // A pixel changed when its index did, or when its index kept but the colour of that
    // palette entry did not, so that drawing the changed pixels of `after` over `before`
    // gives `after` exactly, in indices and in colours.
    bool changed(std::size_t i) const { return before_[i] != after_[i] || recoloured_[after_[i]]; }

    // The smallest rectangle holding every changed pixel; empty when none did.
    Rect area() const;

  private:
    const std::uint8_t* before_;
    const std::uint8_t* after_;
    int width_, height_;
    std::array<bool, 256> recoloured_{};
    bool any_recoloured_ = false;
};

}  // namespace flicdump
