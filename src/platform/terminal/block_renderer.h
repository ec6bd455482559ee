#pragma once
// The picture of mode 0x13 as colour half blocks: each cell two pixels, each the mean of the
// framebuffer pixels it covers, at the terminal's colour depth; a cell of two colours is
// U+2580 or U+2584, a cell of one colour a space in its background (or, where the terminal
// takes no UTF-8, one pixel a cell as a coloured space).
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
    // Moves the cursor from where it is to (col, row) in as few bytes as it can.
    void append_move(std::string& out, int col, int row);
    // Sets the colours (each a colour_at_depth value; -1: left as it is) where they change.
    void append_sgr(std::string& out, std::int64_t fg, std::int64_t bg);

    ColourDepth depth_;
    bool half_;
    bool valid_ = false;
    PictureLayout layout_;
    std::vector<std::uint32_t> shown_;  // top, bottom for each cell, as colour_at_depth gives
    int cursor_col_ = -1, cursor_row_ = -1;
    std::int64_t fg_ = -1, bg_ = -1;  // SGR state; -1: not known
};

}  // namespace platform
