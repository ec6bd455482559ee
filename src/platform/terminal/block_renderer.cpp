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

Rgb unpack(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v)};
}

}  // namespace

std::uint32_t BlockRenderer::shown_colour(Rgb c) const {
    if (depth_ == ColourDepth::truecolor) {
        return std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b;
    }
    return static_cast<std::uint32_t>(nearest_256(c));
}

void BlockRenderer::append_sgr(std::string& out, std::uint32_t fg, std::uint32_t bg) {
    if (fg_ == fg && bg_ == bg) return;
    std::string s = "\x1b[";
    auto add = [&](bool background, std::uint32_t v) {
        if (s.size() > 2) s += ';';
        if (depth_ == ColourDepth::truecolor) {
            append_rgb_sgr(s, background, unpack(v), depth_);
        } else {
            s += background ? "48;5;" : "38;5;";
            s += std::to_string(v);
        }
    };
    if (fg_ != fg) add(false, fg);
    if (bg_ != bg) add(true, bg);
    s += 'm';
    out += s;
    fg_ = fg;
    bg_ = bg;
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
    std::array<Rgb, 256> palette;
    for (int i = 0; i < 256; ++i) {
        palette[i] = {dac_to_8bit(vga.palette()[i * 3]), dac_to_8bit(vga.palette()[i * 3 + 1]),
                      dac_to_8bit(vga.palette()[i * 3 + 2])};
    }
    const std::vector<Span> xs = spans(Vga::kWidth, cols);
    const int per_cell = half_ ? 2 : 1;
    const std::vector<Span> ys = spans(Vga::kHeight, rows * per_cell);
    auto mean = [&](int cx, int py) {
        unsigned r = 0, g = 0, b = 0, n = 0;
        for (int y = ys[py].begin; y < ys[py].end; ++y) {
            const std::uint8_t* row = vga.pixels() + y * Vga::kWidth;
            for (int x = xs[cx].begin; x < xs[cx].end; ++x) {
                const Rgb& c = palette[row[x]];
                r += c.r;
                g += c.g;
                b += c.b;
                ++n;
            }
        }
        return shown_colour({static_cast<std::uint8_t>((r + n / 2) / n),
                             static_cast<std::uint8_t>((g + n / 2) / n),
                             static_cast<std::uint8_t>((b + n / 2) / n)});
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
            append_cursor_move(out, cursor_col_, cursor_row_, col, row);
            if (top == bottom) {
                if (bg_ == top) {
                    out += ' ';
                } else if (half_ && fg_ == top) {
                    out += "\u2588";
                } else {
                    append_sgr(out, static_cast<std::uint32_t>(fg_ < 0 ? top : fg_), top);
                    out += ' ';
                }
            } else if (fg_ == bottom && bg_ == top) {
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
