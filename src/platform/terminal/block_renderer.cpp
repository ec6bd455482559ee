#include "platform/terminal/block_renderer.h"

#include <array>

#include "platform/terminal/cursor_moves.h"

namespace platform {

namespace {

struct Span {
    int begin, end;
};

// The framebuffer pixels [begin, end) that output pixel i of n covers.
std::vector<Span> spans(int source, int n) {
    std::vector<Span> s(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        s[i].begin = i * source / n;
        s[i].end = std::max(s[i].begin + 1, (i + 1) * source / n);
    }
    return s;
}

}  // namespace

void BlockRenderer::append_move(std::string& out, int col, int row) {
    if (cursor_col_ >= 0 && row == cursor_row_ + 1 && col != cursor_col_) {
        // A line feed, then along the row (CSI n G at most): to the next row of the picture
        // in a byte less than CR LF CSI n C. The row is on the screen, so the cursor's is not
        // its last and the line feed scrolls nothing; whether or not the kernel or the
        // terminal makes it CR LF, the column is set after it.
        std::string down = "\n", direct;
        append_cursor_move(down, cursor_col_, row, col, row);
        append_cursor_move(direct, cursor_col_, cursor_row_, col, row);
        out += down.size() < direct.size() ? down : direct;
        return;
    }
    append_cursor_move(out, cursor_col_, cursor_row_, col, row);
}

void BlockRenderer::append_sgr(std::string& out, std::int64_t fg, std::int64_t bg) {
    const bool set_fg = fg >= 0 && fg_ != fg, set_bg = bg >= 0 && bg_ != bg;
    if (!set_fg && !set_bg) return;
    char buf[2 + kMaxColourSgr + 1 + kMaxColourSgr + 1];
    char* p = buf;
    *p++ = '\x1b';
    *p++ = '[';
    if (set_fg) p = write_colour_sgr(p, false, static_cast<std::uint32_t>(fg), depth_);
    if (set_fg && set_bg) *p++ = ';';
    if (set_bg) p = write_colour_sgr(p, true, static_cast<std::uint32_t>(bg), depth_);
    *p++ = 'm';
    out.append(buf, p);
    if (set_fg) fg_ = fg;
    if (set_bg) bg_ = bg;
}

void BlockRenderer::render(const Vga& vga, const PictureLayout& layout, int term_cols,
                           std::string& out) {
    const int cols = layout.cols, rows = layout.rows;
    if (!valid_ || layout.col != layout_.col || layout.row != layout_.row || cols != layout_.cols ||
        rows != layout_.rows) {
        shown_.assign(static_cast<std::size_t>(cols * rows * 2), 0xFFFFFFFFu);
        layout_ = layout;
        cursor_col_ = cursor_row_ = -1;
        fg_ = bg_ = -1;
        valid_ = true;
    }
    // Each entry's components apart in one word, so that a pixel's three are summed at once:
    // the sums of a whole output pixel stay far below 2^21.
    constexpr int kField = 21;
    constexpr std::uint64_t kMask = (std::uint64_t{1} << kField) - 1;
    std::array<std::uint64_t, 256> palette;
    for (int i = 0; i < 256; ++i) {
        palette[i] = std::uint64_t{dac_to_8bit(vga.palette()[i * 3])} << (2 * kField) |
                     std::uint64_t{dac_to_8bit(vga.palette()[i * 3 + 1])} << kField |
                     dac_to_8bit(vga.palette()[i * 3 + 2]);
    }
    const std::vector<Span> xs = spans(Vga::kWidth, cols);
    const int per_cell = half_ ? 2 : 1;
    const std::vector<Span> ys = spans(Vga::kHeight, rows * per_cell);
    auto mean = [&](int cx, int py) {
        std::uint64_t sum = 0;
        for (int y = ys[py].begin; y < ys[py].end; ++y) {
            const std::uint8_t* row = vga.pixels() + y * Vga::kWidth;
            for (int x = xs[cx].begin; x < xs[cx].end; ++x) sum += palette[row[x]];
        }
        const auto n =
            static_cast<unsigned>((ys[py].end - ys[py].begin) * (xs[cx].end - xs[cx].begin));
        auto component = [&](int field) {
            return static_cast<std::uint8_t>(
                (static_cast<unsigned>(sum >> (field * kField) & kMask) + n / 2) / n);
        };
        return colour_at_depth({component(2), component(1), component(0)}, depth_);
    };
    for (int cy = 0; cy < rows; ++cy) {
        for (int cx = 0; cx < cols; ++cx) {
            const std::uint32_t top = mean(cx, cy * per_cell);
            const std::uint32_t bottom = half_ ? mean(cx, cy * 2 + 1) : top;
            std::uint32_t* shown = &shown_[(cy * cols + cx) * 2];
            if (shown[0] == top && shown[1] == bottom) continue;
            shown[0] = top;
            shown[1] = bottom;
            const int col = layout.col + cx, row = layout.row + cy;
            append_move(out, col, row);
            if (top == bottom) {
                // A space, all background: a glyph drawn over a background would leave the
                // background showing where the font's block falls short of the cell.
                append_sgr(out, -1, top);
                out += ' ';
            } else if ((fg_ != bottom) + (bg_ != top) < (fg_ != top) + (bg_ != bottom)) {
                append_sgr(out, bottom, top);
                out += "\u2584";
            } else {
                append_sgr(out, top, bottom);
                out += "\u2580";
            }
            cursor_col_ = col + 1 < term_cols ? col + 1 : -1;
            cursor_row_ = cursor_col_ < 0 ? -1 : row;
        }
    }
}

}  // namespace platform
