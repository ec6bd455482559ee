/*
 * Appends nothing, the whole image, or rectangles around what changed since the last call. Changed
 * framebuffer spans become image pixels and then cells, because the cursor can place an image only
 * at a cell. Changes and layout carry over between calls, so output that never reaches the
 * terminal calls for invalidate().
 */
#include "platform/terminal/sixel_renderer.h"

#include <algorithm>
#include <vector>

#include "platform/terminal/cursor_moves.h"
#include "platform/terminal/picture_encoders.h"

namespace platform {

namespace {

bool same_place(const PictureLayout& a, const PictureLayout& b) {
    return a.col == b.col && a.row == b.row && a.pixel_width == b.pixel_width &&
           a.pixel_height == b.pixel_height;
}

using Span = ChangedSpan;

}  // namespace

void SixelRenderer::render(const Vga& vga, const PictureLayout& l, CellSize cell,
                           std::string& out) {
    if (!same_place(l, layout_)) changes_.invalidate();
    layout_ = l;
    const bool first = !changes_.valid();
    changes_.update(vga);
    if (!changes_.any()) return;
    // Without a cell size, a part of the image cannot be matched to a cursor position.
    if (first || !cell.known()) {
        append_cursor_position(out, l.col, l.row);
        append_sixel(out, vga, l.pixel_width, l.pixel_height);
        return;
    }
    const PictureChanges::Rows& changed = changes_.rows();
    // The same in the image's cells: which cell rows, and which of their columns.
    const int rows = l.rows, cols = l.cols;
    std::vector<Span> cell_rows(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        const int py0 = r * cell.height, py1 = std::min(l.pixel_height, (r + 1) * cell.height);
        if (py0 >= py1) continue;
        // The same scaling as in append_sixel, so these are the rows it samples: with 384 pixels
        // and 16-pixel cells, cell row 1 reads framebuffer rows 8 to 16.
        const int sy0 = py0 * Vga::kHeight / l.pixel_height;
        const int sy1 = (py1 - 1) * Vga::kHeight / l.pixel_height;
        Span s;
        for (int y = sy0; y <= sy1; ++y) {
            s.first = std::min(s.first, changed[y].first);
            s.last = std::max(s.last, changed[y].last);
        }
        if (s.first > s.last) continue;
        // Framebuffer columns to image pixels, and those to cells.
        const int px0 = s.first * l.pixel_width / Vga::kWidth;
        // Rounded up to one past the last changed pixel, which may take in one cell more but never
        // one too few.
        const int px1 = std::min(l.pixel_width - 1,
                                 ((s.last + 1) * l.pixel_width + Vga::kWidth - 1) / Vga::kWidth);
        cell_rows[r] = {px0 / cell.width, std::min(cols - 1, px1 / cell.width)};
    }
    for (int r = 0; r < rows;) {
        if (cell_rows[r].first > cell_rows[r].last) {
            ++r;
            continue;
        }
        // Adjacent changed rows share one rectangle as wide as their union: columns 2-4 above
        // 10-12 are sent as 2-12 on both rows.
        Span s = cell_rows[r];
        int end = r + 1;
        while (end < rows && cell_rows[end].first <= cell_rows[end].last) {
            s.first = std::min(s.first, cell_rows[end].first);
            s.last = std::max(s.last, cell_rows[end].last);
            ++end;
        }
        // Starts on a cell corner and is cut at the image's edge, where the last cell may be only
        // partly covered.
        const PixelRect part{s.first * cell.width, r * cell.height,
                             std::min(l.pixel_width, (s.last + 1) * cell.width),
                             std::min(l.pixel_height, end * cell.height)};
        append_cursor_position(out, l.col + s.first, l.row + r);
        append_sixel(out, vga, l.pixel_width, l.pixel_height, part);
        r = end;
    }
}

}  // namespace platform
