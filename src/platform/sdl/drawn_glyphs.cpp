#include "platform/sdl/drawn_glyphs.h"

#include <array>
#include <string_view>

namespace platform::sdl {

namespace {

// The arms of the box-drawing characters 0xB3 to 0xDA: up, down, left, right, each
// 0 (none), 1 (single line) or 2 (double line).
constexpr std::array<std::string_view, 0xDA - 0xB3 + 1> kArms = {
    "1100",  // B3 │
    "1110",  // B4 ┤
    "1120",  // B5 ╡
    "2210",  // B6 ╢
    "0210",  // B7 ╖
    "0120",  // B8 ╕
    "2220",  // B9 ╣
    "2200",  // BA ║
    "0220",  // BB ╗
    "2020",  // BC ╝
    "2010",  // BD ╜
    "1020",  // BE ╛
    "0110",  // BF ┐
    "1001",  // C0 └
    "1011",  // C1 ┴
    "0111",  // C2 ┬
    "1101",  // C3 ├
    "0011",  // C4 ─
    "1111",  // C5 ┼
    "1102",  // C6 ╞
    "2201",  // C7 ╟
    "2002",  // C8 ╚
    "0202",  // C9 ╔
    "2022",  // CA ╩
    "0222",  // CB ╦
    "2202",  // CC ╠
    "0022",  // CD ═
    "2222",  // CE ╬
    "1022",  // CF ╧
    "2011",  // D0 ╨
    "0122",  // D1 ╤
    "0211",  // D2 ╥
    "2001",  // D3 ╙
    "1002",  // D4 ╘
    "0102",  // D5 ╒
    "0201",  // D6 ╓
    "2211",  // D7 ╫
    "1122",  // D8 ╪
    "1010",  // D9 ┘
    "0101",  // DA ┌
};

class Cell {
  public:
    Cell(int width, int height, std::span<std::uint32_t> rows)
        : width_(width), height_(height), rows_(rows) {}

    void set(int x, int y, bool on) {
        if (x < 0 || x >= width_ || y < 0 || y >= height_) return;
        if (on) {
            rows_[y] |= 1u << x;
        } else {
            rows_[y] &= ~(1u << x);
        }
    }
    void hline(int y, int x0, int x1, bool on = true) {
        for (int x = x0; x <= x1; ++x) set(x, y, on);
    }
    void vline(int x, int y0, int y1, bool on = true) {
        for (int y = y0; y <= y1; ++y) set(x, y, on);
    }
    void fill(int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y) hline(y, x0, x1);
    }

  private:
    int width_, height_;
    std::span<std::uint32_t> rows_;
};

// A line runs through the middle of the cell; a double line is two lines one pixel either
// side of it. Each arm runs from its edge of the cell to the middle, so that the arms of
// neighbouring cells meet. A double arm is drawn as a band three pixels wide with its middle
// line taken out again, which closes the corners where two double arms meet; a single arm
// that meets a double line stops at the nearer of its two lines when the double line goes
// straight on, and reaches the farther one where it turns.
void draw_box(std::string_view arms, int width, int height, Cell& cell) {
    const int up = arms[0] - '0', down = arms[1] - '0', left = arms[2] - '0', right = arms[3] - '0';
    const int cx = (width - 1) / 2, cy = (height - 1) / 2;
    const int right_edge = width - 1, bottom = height - 1;
    const bool double_v = up == 2 || down == 2, double_h = left == 2 || right == 2;

    // Double arms: bands, then their middle lines out.
    const int past_x = double_v ? 1 : 0, past_y = double_h ? 1 : 0;
    if (left == 2) cell.fill(0, cy - 1, cx + past_x, cy + 1);
    if (right == 2) cell.fill(cx - past_x, cy - 1, right_edge, cy + 1);
    if (up == 2) cell.fill(cx - 1, 0, cx + 1, cy + past_y);
    if (down == 2) cell.fill(cx - 1, cy - past_y, cx + 1, bottom);
    if (left == 2) cell.hline(cy, 0, cx, false);
    if (right == 2) cell.hline(cy, cx, right_edge, false);
    if (up == 2) cell.vline(cx, 0, cy, false);
    if (down == 2) cell.vline(cx, cy, bottom, false);

    // Single arms. Where the double line across them goes on both ways, a lone single arm
    // stops at its nearer line; where it turns, the arm reaches its farther line. `toward` is
    // the arm's direction from its edge to the middle.
    auto inner_end = [](int middle, int toward, bool meets_double, bool through, bool goes_on) {
        if (!meets_double || goes_on) return middle;
        return through ? middle - toward : middle + toward;
    };
    const bool through_h = left == 2 && right == 2, through_v = up == 2 && down == 2;
    if (up == 1) cell.vline(cx, 0, inner_end(cy, 1, double_h, through_h, down == 1));
    if (down == 1) cell.vline(cx, inner_end(cy, -1, double_h, through_h, up == 1), bottom);
    if (left == 1) cell.hline(cy, 0, inner_end(cx, 1, double_v, through_v, right == 1));
    if (right == 1) cell.hline(cy, inner_end(cx, -1, double_v, through_v, left == 1), right_edge);
}

// The shades repeat a four-pixel pattern along a row, shifted on every other row.
void draw_shade(std::uint32_t even, std::uint32_t odd, int width, int height, Cell& cell) {
    for (int y = 0; y < height; ++y) {
        std::uint32_t bits = (y % 2 == 0) ? even : odd;
        for (int x = 0; x < width; ++x) cell.set(x, y, (bits >> (x % 4)) & 1u);
    }
}

}  // namespace

bool draw_geometric_glyph(std::uint8_t ch, int width, int height, std::span<std::uint32_t> rows) {
    const bool box = ch >= 0xB3 && ch <= 0xDA;
    const bool block = (ch >= 0xB0 && ch <= 0xB2) || (ch >= 0xDB && ch <= 0xDF);
    if (!box && !block) return false;
    for (int y = 0; y < height; ++y) rows[y] = 0;
    Cell cell(width, height, rows);
    const int half_w = (width + 1) / 2, half_h = height / 2;
    switch (ch) {
        case 0xB0:
            draw_shade(0b0100, 0b0001, width, height, cell);
            break;
        case 0xB1:
            draw_shade(0b1010, 0b0101, width, height, cell);
            break;
        case 0xB2:
            draw_shade(0b1011, 0b1110, width, height, cell);
            break;
        case 0xDB:
            cell.fill(0, 0, width - 1, height - 1);
            break;
        case 0xDC:
            cell.fill(0, half_h, width - 1, height - 1);
            break;
        case 0xDD:
            cell.fill(0, 0, half_w - 1, height - 1);
            break;
        case 0xDE:
            cell.fill(half_w, 0, width - 1, height - 1);
            break;
        case 0xDF:
            cell.fill(0, 0, width - 1, half_h - 1);
            break;
        default:
            draw_box(kArms[ch - 0xB3], width, height, cell);
            break;
    }
    return true;
}

}  // namespace platform::sdl
