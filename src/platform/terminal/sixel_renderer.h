#pragma once
// The picture of mode 0x13 as sixel images, written as the difference to the picture last
// shown: after a first whole image, only the cell rows whose pixels changed, each run of
// them as an image of its own placed at its cell, as wide as the cells that changed. A
// terminal keeps the pixels it was not sent, so an animation that moves a little costs a
// little. A new palette or a new place is the whole image again.

#include <array>
#include <cstdint>
#include <string>

#include "platform/terminal/picture_encoders.h"
#include "platform/terminal/picture_layout.h"

namespace platform {

class SixelRenderer {
  public:
    // The terminal no longer shows the picture last drawn.
    void invalidate() { valid_ = false; }

    // Appends what brings the terminal's picture to the framebuffer, with the cursor
    // placed for each image; cell is the size the layout was made for.
    void render(const Vga& vga, const PictureLayout& layout, CellSize cell, std::string& out);

  private:
    void remember(const Vga& vga, const PictureLayout& layout);

    bool valid_ = false;
    PictureLayout layout_;
    std::array<std::uint8_t, Vga::kWidth * Vga::kHeight> pixels_{};
    std::array<std::uint8_t, 256 * 3> palette_{};
};

}  // namespace platform
