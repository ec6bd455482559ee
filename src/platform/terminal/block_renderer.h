#pragma once
// The picture of mode 0x13 as colour half blocks: each cell two pixels, the upper in the
// foreground of U+2580, the lower in its background, each the mean of the framebuffer pixels
// it covers (or, where the terminal takes no UTF-8, one pixel a cell as a coloured space).
// Written as the difference to the cells last shown, like the text screen.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/vga.h"
#include "platform/terminal/colours.h"
#include "platform/terminal/picture_layout.h"

namespace platform {

class BlockRenderer {
  public:
    // half_blocks: two pixels a cell with U+2580 (UTF-8 terminals); otherwise one pixel a
    // cell, a space in its background colour.
    BlockRenderer(ColourDepth depth, bool half_blocks) : depth_(depth), half_(half_blocks) {}

    // The terminal no longer shows the cells last drawn.
    void invalidate() { valid_ = false; }

    // Appends what brings the terminal's cells to the picture. term_cols is the
    // terminal's width, where the cursor's wrap is not to be trusted.
    void render(const Vga& vga, const PictureLayout& layout, int term_cols, std::string& out);

  private:
    // A colour as the terminal is told it: 0xRRGGBB, or the 256-colour index.
    std::uint32_t shown_colour(Rgb c) const;
    void append_sgr(std::string& out, std::uint32_t fg, std::uint32_t bg);

    ColourDepth depth_;
    bool half_;
    bool valid_ = false;
    PictureLayout layout_;
    std::vector<std::uint32_t> shown_;  // top, bottom for each cell
    int cursor_col_ = -1, cursor_row_ = -1;
    std::int64_t fg_ = -1, bg_ = -1;  // SGR state; -1: not known
};

}  // namespace platform
