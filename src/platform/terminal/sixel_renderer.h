#pragma once
// The picture of mode 0x13 as sixel images, written as the difference to the picture last
// shown: after a first whole image, only the cell rows whose pixels changed colour, each run
// of them as an image of its own placed at its cell, as wide as the cells that changed. A
// terminal keeps the pixels it was not sent, so an animation that moves a little, or whose
// palette changes under a few of its pixels, costs a little. A new place is the whole image
// again.

#include <string>

#include "platform/terminal/picture_changes.h"
#include "platform/terminal/picture_encoders.h"
#include "platform/terminal/picture_layout.h"

namespace platform {

class SixelRenderer {
  public:
    // The terminal no longer shows the picture last drawn.
    void invalidate() { changes_.invalidate(); }

    // Appends what brings the terminal's picture to the framebuffer, with the cursor
    // placed for each image; cell is the size the layout was made for.
    void render(const Vga& vga, const PictureLayout& layout, CellSize cell, std::string& out);

  private:
    PictureChanges changes_;
    PictureLayout layout_;
};

}  // namespace platform
