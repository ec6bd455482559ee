#pragma once
// Brings a terminal from the text screen it last showed to the one that stands now, in as
// few bytes as it can: only changed cells, cursor jumps only where the next change is not
// where the cursor already stands, SGR only where the attribute changes.

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/machine/textscreen.h"

namespace platform {

class TextRenderer {
  public:
    // utf8: the terminal takes UTF-8; otherwise CP437 goes out as ASCII and DEC graphics.
    TextRenderer(bool truecolor, bool utf8) : truecolor_(truecolor), utf8_(utf8) {}

    // The terminal no longer shows what was rendered (a first draw, a resize, a suspend, the
    // picture of mode 0x13): the next render clears it and draws every cell.
    void invalidate() { valid_ = false; }
    // What clears the terminal before a whole screen is drawn: clear_black() where it is empty.
    void set_clear(std::string clear) { clear_ = std::move(clear); }

    // Appends the bytes for the screen, placed with its column 1, row 1 at the 0-based
    // terminal cell (origin_col, origin_row).
    void render(const TextScreen& screen, int origin_col, int origin_row, std::string& out);

  private:
    void emit_cell(const TextScreen& screen, int x, int y, std::string& out);
    void move_to(const TextScreen& screen, int x, int y, std::string& out);
    void set_attr(int attr, std::string& out);
    // The attribute a cell is written in: its own, in reverse video for the full block on a
    // terminal without UTF-8, which is written as a space.
    int cell_sgr(const Cell& c) const;
    // Appends the character for a CP437 byte; dec is the character set G0 stands in (-1:
    // not known), followed through the switches written.
    void append_glyph(std::string& out, std::uint8_t ch, int& dec) const;

    static constexpr int kCells = TextScreen::kColumns * TextScreen::kRows;
    bool truecolor_;
    bool utf8_;
    int dec_ = 0;  // G0 is the DEC special graphics set (narrow terminals only)
    bool valid_ = false;
    std::string clear_;
    std::array<Cell, kCells> shown_{};
    int origin_col_ = 0, origin_row_ = 0;
    // Where the terminal's cursor stands, in screen cells; -1 when not known (after the
    // last column, whose wrap behaviour differs between terminals).
    int cursor_x_ = -1, cursor_y_ = -1;
    int sgr_ = -1;             // the attribute the terminal writes in; -1: not known
    int cursor_visible_ = -1;  // -1: not known
};

// Beside a text attribute's eight bits: the cell is written in reverse video.
inline constexpr int kReverseVideo = 0x100;

// The SGR sequence that changes the terminal's attribute from `from` (-1: not known) to
// `to`, a text attribute possibly with kReverseVideo; empty when nothing changes.
std::string attr_change(int from, int to, bool truecolor);

// Clears the whole terminal to black, as the PC's screen is, not to the terminal's own
// background, and leaves it writing light grey on black.
std::string clear_black(bool truecolor);

// After clear_black(), on a terminal whose clear leaves its own background colour (no
// background colour erase, as GNU screen by default): the cells of the cols x rows terminal
// outside the area at (col, row) of width x height written as black spaces. The cursor is
// left where the last one was written.
std::string black_margins(int cols, int rows, int col, int row, int width, int height);

}  // namespace platform
