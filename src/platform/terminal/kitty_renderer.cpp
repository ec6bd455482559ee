/*
 * Brings the terminal's kitty image up to date with the least it can send: a whole image when the
 * place changed or nothing valid was shown, otherwise one edit for each group of changed rows.
 * PictureChanges remembers the colours last sent, so every render must reach the terminal or be
 * followed by invalidate().
 */
#include "platform/terminal/kitty_renderer.h"

#include <algorithm>

#include "platform/terminal/cursor_moves.h"
#include "platform/terminal/picture_encoders.h"

namespace platform {

namespace {

// Changed rows this close together go in one rectangle: a command's own bytes cost more
// than the few unchanged pixels between them.
constexpr int kJoinRows = 8;

bool same_place(const PictureLayout& a, const PictureLayout& b) {
    return a.col == b.col && a.row == b.row && a.cols == b.cols && a.rows == b.rows;
}

}  // namespace

void KittyRenderer::render(const Vga& vga, const PictureLayout& l, std::string& out) {
    if (!same_place(l, layout_)) changes_.invalidate();
    layout_ = l;
    // Read before update(), which makes changes_ valid again and would hide that a whole image is
    // due.
    const bool first = !changes_.valid();
    changes_.update(vga);
    if (first) {
        append_cursor_position(out, l.col, l.row);
        append_kitty(out, vga, l.cols, l.rows);
        return;
    }
    const PictureChanges::Rows& rows = changes_.rows();
    for (int y = 0; y < Vga::kHeight;) {
        if (!rows[y].any()) {
            ++y;
            continue;
        }
        ChangedSpan s = rows[y];
        int end = y + 1, last = y;
        // The distance is counted from the last changed row: changed rows 10 and 18 share a
        // rectangle, 10 and 19 do not. Unchanged rows after last are left out.
        for (; end < Vga::kHeight && end - last <= kJoinRows; ++end) {
            if (!rows[end].any()) continue;
            s.first = std::min(s.first, rows[end].first);
            s.last = std::max(s.last, rows[end].last);
            last = end;
        }
        append_kitty_part(out, vga, s.first, y, s.last + 1, last + 1);
        y = last + 1;
    }
}

}  // namespace platform
