/*
 * Turns a text screen into terminal bytes by comparing it with shown_, the copy of what was last
 * sent. render walks the cells row by row and hands each changed one to emit_cell, which moves the
 * cursor, sets the attribute and writes the glyph. The cursor, attribute and character set members
 * mirror the terminal's own state, so whatever changes that state must update them as well, or
 * later output is wrongly left out.
 */
#include "platform/terminal/text_renderer.h"

#include <algorithm>

#include "platform/machine/cp437.h"
#include "platform/terminal/colours.h"
#include "platform/terminal/cursor_moves.h"
#include "platform/terminal/narrow_glyphs.h"

namespace platform {

namespace {

constexpr int kColumns = TextScreen::kColumns;
constexpr int kRows = TextScreen::kRows;
// Unchanged cells between two changes on a row are written again, rather than jumped over,
// when that is shorter; only a short gap can be.
constexpr int kLongestBridge = 6;
constexpr std::uint8_t kFullBlock = 0xDB;

// The separator depends on what is already there: none straight after the opening bracket, a
// semicolon after any earlier parameter. Foregrounds with bit 3 set use the bright codes from 90;
// backgrounds have only three bits and stay at 40 to 47.
void append_colour_param(std::string& out, bool background, int c, bool truecolor) {
    if (!out.empty() && out.back() != '[') out += ';';
    if (truecolor) {
        append_rgb_sgr(out, background, text_colour_rgb(c), ColourDepth::truecolor);
    } else if (background) {
        out += std::to_string(40 + ansi_colour_number(c));
    } else {
        out += std::to_string((c & 8 ? 90 : 30) + ansi_colour_number(c));
    }
}

}  // namespace

// The character set is passed by reference, not taken from dec_, so that move_to can try out a run
// of glyphs on a copy and throw it away.
void TextRenderer::append_glyph(std::string& out, std::uint8_t ch, int& dec) const {
    if (utf8_) {
        append_utf8(out, cp437_to_unicode(ch));
        return;
    }
    // The full block is exact as a space in reverse video (see cell_sgr).
    const NarrowGlyph g = ch == kFullBlock ? NarrowGlyph{' ', false} : cp437_to_narrow(ch);
    // An unknown set (-1) matches neither 0 nor 1, so the switch is then written whichever glyph
    // follows.
    if (dec != (g.dec ? 1 : 0)) {
        out += g.dec ? kDecGraphics : kAsciiGraphics;
        dec = g.dec ? 1 : 0;
    }
    out += g.ch;
}

std::string attr_change(int from, int to, bool truecolor) {
    if (from == to) return {};
    std::string s = "\x1b[";
    const int fg = to & 0x0F, bg = (to >> 4) & 0x07;
    const bool blink = to & 0x80, reverse = to & kReverseVideo;
    // From an unknown state the reset comes first, so blink and reverse need writing only where
    // they are on. From a known state only differences go out: 0x07 to 0x87 gives just "5", and
    // back again "25".
    if (from < 0) {
        s += '0';
        if (blink) s += ";5";
        if (reverse) s += ";7";
        append_colour_param(s, false, fg, truecolor);
        append_colour_param(s, true, bg, truecolor);
    } else {
        if (blink != bool(from & 0x80)) s += blink ? "5" : "25";
        if (reverse != bool(from & kReverseVideo)) {
            if (s.back() != '[') s += ';';
            s += reverse ? "7" : "27";
        }
        if (fg != (from & 0x0F)) append_colour_param(s, false, fg, truecolor);
        if (bg != ((from >> 4) & 0x07)) append_colour_param(s, true, bg, truecolor);
    }
    s += 'm';
    return s;
}

std::string clear_black(bool truecolor) {
    // The colours go before the erase, because a terminal with background colour erase fills with
    // the background set at that moment.
    return attr_change(-1, 0x07, truecolor) + "\x1b[2J";
}

int TextRenderer::cell_sgr(const Cell& c) const {
    return !utf8_ && c.ch == kFullBlock ? c.attr | kReverseVideo : c.attr;
}

std::string black_margins(int cols, int rows, int col, int row, int width, int height) {
    std::string out;
    // Empty or reversed ranges write nothing, so an area reaching past an edge needs no special
    // case. With 100 columns and an area 80 wide at column 10, a row inside it gets spaces at 0 to
    // 9 and 90 to 99.
    auto spaces = [&](int y, int from, int to) {
        if (from >= to) return;
        append_cursor_position(out, from, y);
        out.append(static_cast<std::size_t>(to - from), ' ');
    };
    for (int y = 0; y < rows; ++y) {
        if (y < row || y >= row + height || width <= 0) {
            spaces(y, 0, cols);
        } else {
            spaces(y, 0, std::min(col, cols));
            spaces(y, std::max(0, col + width), cols);
        }
    }
    return out;
}

void TextRenderer::set_attr(int attr, std::string& out) {
    out += attr_change(sgr_, attr, truecolor_);
    sgr_ = attr;
}

void TextRenderer::move_to(const TextScreen& screen, int x, int y, std::string& out) {
    if (cursor_x_ == x && cursor_y_ == y) return;
    std::string jump;
    // An unknown position stays -1 and gets no origin added: with an origin of 5 it would become 4
    // and pass for a real column.
    append_cursor_move(jump, cursor_x_ < 0 ? -1 : cursor_x_ + origin_col_,
                       cursor_y_ < 0 ? -1 : cursor_y_ + origin_row_, x + origin_col_,
                       y + origin_row_);
    // A short run of unchanged cells in the attribute already set costs less written again.
    if (cursor_y_ == y && cursor_x_ >= 0 && x > cursor_x_ && x - cursor_x_ <= kLongestBridge) {
        // render goes left to right, so the cells between the cursor and x already show what the
        // screen holds, and writing them again changes nothing visible. The comparison is in
        // bytes, not cells, as a glyph can take several bytes or need a character set switch.
        std::string bridge;
        bool same_attr = true;
        int dec = dec_;
        for (int i = cursor_x_; i < x && same_attr; ++i) {
            const Cell& c = screen.cell(i + 1, y + 1);
            same_attr = cell_sgr(c) == sgr_;
            append_glyph(bridge, c.ch, dec);
        }
        if (same_attr && bridge.size() <= jump.size()) {
            jump = bridge;
            // Taken over only with the bridge; after a jump the terminal's character set hasn't
            // changed.
            dec_ = dec;
        }
    }
    out += jump;
    cursor_x_ = x;
    cursor_y_ = y;
}

void TextRenderer::emit_cell(const TextScreen& screen, int x, int y, std::string& out) {
    const Cell& c = screen.cell(x + 1, y + 1);
    // The move comes before the attribute change, since move_to judges a bridge by the attribute
    // still in force.
    move_to(screen, x, y, out);
    set_attr(cell_sgr(c), out);
    append_glyph(out, c.ch, dec_);
    shown_[y * kColumns + x] = c;
    // After column 79 (0-based) both coordinates become unknown, so the next cell is reached by an
    // explicit move, not by relying on the wrap.
    cursor_x_ = x + 1 < kColumns ? x + 1 : -1;
    if (cursor_x_ < 0) cursor_y_ = -1;
}

void TextRenderer::render(const TextScreen& screen, int origin_col, int origin_row,
                          std::string& out) {
    if (origin_col != origin_col_ || origin_row != origin_row_) valid_ = false;
    origin_col_ = origin_col;
    origin_row_ = origin_row;
    const bool full = !valid_;
    if (full) {
        out += clear_.empty() ? clear_black(truecolor_) : clear_;
        if (!utf8_) out += kAsciiGraphics;
        dec_ = 0;
        // Matches what clear_black leaves set; a sequence given to set_clear has to end in the
        // same attribute, or the first cells in 0x07 come out wrong.
        sgr_ = 0x07;
        cursor_x_ = cursor_y_ = -1;
        // Unknown, so that the end of this render sends the show or hide sequence either way.
        cursor_visible_ = -1;
    }
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kColumns; ++x) {
            if (full || !(shown_[y * kColumns + x] == screen.cell(x + 1, y + 1))) {
                emit_cell(screen, x, y, out);
            }
        }
    }
    valid_ = true;
    // Whatever is written next (a message, a picture) is plain ASCII.
    if (dec_ != 0) {
        out += kAsciiGraphics;
        dec_ = 0;
    }

    const bool visible = screen.cursor_shape() == 1 || screen.cursor_shape() == 2;
    if (visible) {
        move_to(screen, screen.col() - 1, screen.row() - 1, out);
        if (cursor_visible_ != 1) out += "\x1b[?25h";
    } else if (cursor_visible_ != 0) {
        out += "\x1b[?25l";
    }
    cursor_visible_ = visible ? 1 : 0;
}

}  // namespace platform
