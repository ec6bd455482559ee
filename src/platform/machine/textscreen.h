#pragma once
// The 80x25 colour text screen of the PC: cells of a CP437 byte and an attribute, a cursor,
// the current attribute and the cursor shape, with the console's writing rules.

#include <array>
#include <cstdint>
#include <string_view>

namespace platform {

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

class TextScreen {
  public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;

    TextScreen();

    // Blanks every cell in the current attribute; cursor to (1, 1).
    void clrscr();
    // What a video mode set does: every cell blank in light grey on black, cursor to (1, 1);
    // the current attribute stays.
    void reset();
    // 1-based; a position off the screen is ignored.
    void gotoxy(int col, int row);
    void textcolor(int c);       // foreground c & 15, blink c & 128
    void textbackground(int c);  // background c & 7
    void highvideo() { attr_ |= 0x08; }
    void lowvideo() { attr_ &= ~0x08; }
    void set_attr(std::uint8_t a) { attr_ = a; }
    void set_cursor_shape(int shape) { cursor_shape_ = shape; }

    // Console output: "\n" one row down in the same column, "\r" to column 1, other bytes
    // written in the current attribute. The wrap after column 80 takes effect when the next
    // byte is written; moving below row 25 scrolls the screen up a line.
    void put(std::uint8_t ch);
    void write(std::string_view text);
    // Standard output on the text screen: as the console, but each line end is "\r\n" and
    // the cells written keep the attribute they had.
    void put_stdout(std::uint8_t ch);

    const Cell& cell(int col, int row) const { return cells_[index(col, row)]; }
    Cell& cell(int col, int row) { return cells_[index(col, row)]; }
    const std::array<Cell, kColumns * kRows>& cells() const { return cells_; }

    int col() const { return col_; }  // 1..80; the column of the cursor shown
    int row() const { return row_; }  // 1..25
    bool wrap_pending() const { return wrap_pending_; }
    std::uint8_t attr() const { return attr_; }
    int cursor_shape() const { return cursor_shape_; }  // 0 hidden, 1 solid, 2 normal

    // The text of one row (CP437 bytes), for tests and for dumping the screen.
    std::string row_text(int row) const;

  private:
    static int index(int col, int row) { return (row - 1) * kColumns + (col - 1); }
    void line_feed();
    void write_cell(std::uint8_t ch, bool keep_attr);

    std::array<Cell, kColumns * kRows> cells_;
    int col_ = 1;
    int row_ = 1;
    bool wrap_pending_ = false;
    std::uint8_t attr_ = 0x07;
    int cursor_shape_ = 2;
};

}  // namespace platform
