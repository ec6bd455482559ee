/*
 * Turns a terminal size in cells into pixels, cuts a 4:3 rectangle from that area and converts it
 * back to a centred block of cells. An unknown cell size is replaced first, so no division meets a
 * zero.
 */
#include "platform/terminal/picture_layout.h"

#include <algorithm>

namespace platform {

namespace {

// What a cell most often is when the terminal does not tell.
constexpr CellSize kUsualCell{8, 16};

CellSize or_usual(CellSize c) {
    return c.known() ? c : kUsualCell;
}

}  // namespace

PictureLayout fit_cells(int term_cols, int term_rows, CellSize cell) {
    cell = or_usual(cell);
    const long area_w = static_cast<long>(term_cols) * cell.width;
    const long area_h = static_cast<long>(term_rows) * cell.height;
    long h = std::min(area_h, area_w * 3 / 4);
    long w = h * 4 / 3;
    PictureLayout l;
    // Rounded to the nearest cell: 80x25 cells of 8x16 give h = 400, w = 533 and 67 columns. The
    // clamp needs a terminal of at least one cell each way.
    l.cols = std::clamp(static_cast<int>((w + cell.width / 2) / cell.width), 1, term_cols);
    l.rows = std::clamp(static_cast<int>((h + cell.height / 2) / cell.height), 1, term_rows);
    l.col = (term_cols - l.cols) / 2;
    l.row = (term_rows - l.rows) / 2;
    l.pixel_width = static_cast<int>(w);
    l.pixel_height = static_cast<int>(h);
    return l;
}

PictureLayout fit_pixels(int term_cols, int term_rows, CellSize cell, SixelLimit limit) {
    cell = or_usual(cell);
    const long area_w = std::min<long>(static_cast<long>(term_cols) * cell.width, limit.width);
    const long area_h =
        std::min<long>(static_cast<long>(std::max(1, term_rows - 1)) * cell.height, limit.height);
    // Cut to whole bands here, then raised to one band when less than that fits.
    long h = std::min(area_h, area_w * 3 / 4) / 6 * 6;
    h = std::max(h, 6L);
    long w = std::max(h * 4 / 3, 1L);
    PictureLayout l;
    l.pixel_width = static_cast<int>(w);
    l.pixel_height = static_cast<int>(h);
    // Rounded up, so that a partly covered cell counts as covered.
    l.cols = static_cast<int>((w + cell.width - 1) / cell.width);
    l.rows = static_cast<int>((h + cell.height - 1) / cell.height);
    l.col = std::max(0, (term_cols - l.cols) / 2);
    l.row = std::max(0, (term_rows - 1 - l.rows) / 2);
    return l;
}

}  // namespace platform
