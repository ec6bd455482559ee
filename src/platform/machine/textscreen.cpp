/*
 * Applies console writing rules to a grid of cells. Printable bytes from both output paths end in
 * write_cell, and every downward move in line_feed, which alone scrolls. After a byte in column 80
 * the cursor stays there with wrap_pending_ set, and the next byte written does the wrap; moving
 * the cursor with gotoxy cancels it.
 */
#include "platform/machine/textscreen.h"

#include <algorithm>
#include <string>

namespace platform {

TextScreen::TextScreen() {
    cells_.fill(Cell{' ', 0x07});
}

void TextScreen::clrscr() {
    cells_.fill(Cell{' ', attr_});
    col_ = 1;
    row_ = 1;
    wrap_pending_ = false;
}

void TextScreen::reset() {
    cells_.fill(Cell{' ', 0x07});
    col_ = 1;
    row_ = 1;
    wrap_pending_ = false;
}

void TextScreen::gotoxy(int col, int row) {
    if (col < 1 || col > kColumns || row < 1 || row > kRows) return;
    col_ = col;
    row_ = row;
    wrap_pending_ = false;
}

void TextScreen::textcolor(int c) {
    // Bits 4 to 6, the background, are kept: colour 14 on attribute 0x17 gives 0x1E.
    attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | (c & 0x8F));
}

void TextScreen::textbackground(int c) {
    attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((c & 0x07) << 4));
}

void TextScreen::line_feed() {
    if (row_ < kRows) {
        ++row_;
        return;
    }
    // The ranges overlap, which std::copy allows here because the destination begins before the
    // source. The column is left alone, so callers that want column 1 set it themselves.
    std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - kColumns, cells_.end(), Cell{' ', attr_});
}

void TextScreen::write_cell(std::uint8_t ch, bool keep_attr) {
    // Waiting until now lets the cell at column 80 of row 25 be filled without scrolling the
    // screen.
    if (wrap_pending_) {
        wrap_pending_ = false;
        col_ = 1;
        line_feed();
    }
    Cell& c = cell(col_, row_);
    c.ch = ch;
    if (!keep_attr) c.attr = attr_;
    if (col_ < kColumns) {
        ++col_;
    } else {
        wrap_pending_ = true;
    }
}

void TextScreen::put(std::uint8_t ch) {
    switch (ch) {
        case '\n':
            line_feed();
            break;
        case '\r':
            col_ = 1;
            wrap_pending_ = false;
            break;
        default:
            write_cell(ch, false);
    }
}

void TextScreen::write(std::string_view text) {
    for (char ch : text) put(static_cast<std::uint8_t>(ch));
}

void TextScreen::put_stdout(std::uint8_t ch) {
    if (ch == '\n') {
        col_ = 1;
        // With the pending wrap dropped, 80 characters and a line end move down one row, not two.
        wrap_pending_ = false;
        line_feed();
    } else if (ch == '\r') {
        col_ = 1;
        wrap_pending_ = false;
    } else {
        write_cell(ch, true);
    }
}

std::string TextScreen::row_text(int row) const {
    std::string text;
    for (int c = 1; c <= kColumns; ++c) text.push_back(static_cast<char>(cell(c, row).ch));
    return text;
}

}  // namespace platform
