#include "platform/terminal/block_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "fake_terminal.h"
#include "platform/machine/vga.h"
#include "platform/terminal/colours.h"
#include "platform/terminal/picture_layout.h"

namespace {

using platform::Vga;

constexpr int kCols = 80, kRows = 25;

// Busy pixels whose palette changes with n: every cell of the picture changes each frame.
void draw_busy(Vga& vga, int n) {
    for (int i = 0; i < 256; ++i) {
        vga.palette()[i * 3] = static_cast<std::uint8_t>((i + n * 5) % 64);
        vga.palette()[i * 3 + 1] = static_cast<std::uint8_t>((i * 7 + n * 3) % 64);
        vga.palette()[i * 3 + 2] = static_cast<std::uint8_t>((63 - i / 4 + n) % 64);
    }
    std::uint32_t seed = 12345;
    for (int y = 0; y < Vga::kHeight; ++y) {
        for (int x = 0; x < Vga::kWidth; ++x) {
            seed = seed * 1103515245u + 12345u;
            vga.pixels()[y * Vga::kWidth + x] =
                static_cast<std::uint8_t>((x / 4 + y / 3) * 3 + ((seed >> 16) & 7));
        }
    }
    vga.changed();
}

// The rounded mean of the framebuffer pixels that picture pixel (px, py) of w x h covers.
term_test::Colour exact_mean(const Vga& vga, int px, int py, int w, int h) {
    const int x0 = px * Vga::kWidth / w, x1 = std::max(x0 + 1, (px + 1) * Vga::kWidth / w);
    const int y0 = py * Vga::kHeight / h, y1 = std::max(y0 + 1, (py + 1) * Vga::kHeight / h);
    unsigned sum[3] = {0, 0, 0};
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            for (int k = 0; k < 3; ++k) {
                sum[k] += platform::dac_to_8bit(vga.palette()[vga.pixel(x, y) * 3 + k]);
            }
        }
    }
    const auto n = static_cast<unsigned>((x1 - x0) * (y1 - y0));
    term_test::Colour c;
    c.kind = term_test::Colour::Kind::rgb;
    c.r = static_cast<std::uint8_t>((sum[0] + n / 2) / n);
    c.g = static_cast<std::uint8_t>((sum[1] + n / 2) / n);
    c.b = static_cast<std::uint8_t>((sum[2] + n / 2) / n);
    return c;
}

// Every cell of the picture shows the exact 24-bit means of its two halves.
void expect_exact_cells(const term_test::FakeTerminal& term, const Vga& vga,
                        const platform::PictureLayout& l, const char* what) {
    for (int cy = 0; cy < l.rows; ++cy) {
        for (int cx = 0; cx < l.cols; ++cx) {
            const term_test::Glyph& g = term.at(l.col + cx, l.row + cy);
            const term_test::Colour top = exact_mean(vga, cx, cy * 2, l.cols, l.rows * 2);
            const term_test::Colour bottom = exact_mean(vga, cx, cy * 2 + 1, l.cols, l.rows * 2);
            term_test::Colour shown_top = g.bg, shown_bottom = g.bg;
            if (g.ch == U'\u2580') {
                shown_top = g.fg;
            } else if (g.ch == U'\u2584') {
                shown_bottom = g.fg;
            } else {
                ASSERT_EQ(g.ch, U' ') << what << " cell " << cx << "," << cy;
            }
            ASSERT_EQ(shown_top, top) << what << " cell " << cx << "," << cy;
            ASSERT_EQ(shown_bottom, bottom) << what << " cell " << cx << "," << cy;
        }
    }
}

// The bytes that are neither a colour (SGR) nor a cell's character: the cursor's moves.
std::size_t move_bytes(const std::string& out) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < out.size();) {
        if (out.compare(i, 2, "\x1b[") == 0) {
            std::size_t end = i + 2;
            while (end < out.size() && (out[end] == ';' || (out[end] >= '0' && out[end] <= '9'))) {
                ++end;
            }
            if (end < out.size() && out[end] == 'm') {
                i = end + 1;
                continue;
            }
            n += end + 1 - i;
            i = end + 1;
        } else if (out.compare(i, 3, "\u2580") == 0 || out.compare(i, 3, "\u2584") == 0) {
            i += 3;
        } else if (out[i] == ' ') {
            ++i;
        } else {
            ++n;
            ++i;
        }
    }
    return n;
}

// LF as the kernel's output processing (ONLCR) or a terminal's new line mode takes it.
std::string with_cr_before_lf(const std::string& s) {
    std::string r;
    for (char c : s) {
        if (c == '\n') r += '\r';
        r += c;
    }
    return r;
}

TEST(BlockRenderer, EveryCellOfABusyPictureShowsItsExactColours) {
    const auto l = platform::fit_cells(kCols, kRows, {10, 20});
    platform::BlockRenderer renderer(platform::ColourDepth::truecolor, true);
    Vga vga;
    vga.set_mode(Vga::kGraphicsMode);
    term_test::FakeTerminal term(kCols, kRows), onlcr(kCols, kRows);
    for (int n = 0; n < 4; ++n) {
        draw_busy(vga, n);
        std::string out;
        renderer.render(vga, l, kCols, out);
        term.feed(out);
        onlcr.feed(with_cr_before_lf(out));
        expect_exact_cells(term, vga, l, "LF as it is");
        expect_exact_cells(onlcr, vga, l, "LF as CR LF");
    }
}

TEST(BlockRenderer, GoesToTheNextRowOfThePictureInFiveBytes) {
    // The picture 67 cells wide from column 7 of 80: a line feed and the column (CSI 7 G),
    // where CR LF and CSI 6 C, or a whole position, take six or seven bytes.
    const auto l = platform::fit_cells(kCols, kRows, {10, 20});
    ASSERT_EQ(l.col, 6);
    ASSERT_EQ(l.rows, 25);
    platform::BlockRenderer renderer(platform::ColourDepth::truecolor, true);
    Vga vga;
    vga.set_mode(Vga::kGraphicsMode);
    std::string out;
    draw_busy(vga, 0);
    renderer.render(vga, l, kCols, out);
    out.clear();
    draw_busy(vga, 1);
    renderer.render(vga, l, kCols, out);
    // CSI ; 7 H to the top, then 24 moves to the next row.
    EXPECT_LE(move_bytes(out), 5u + 24u * 5u);
}

}  // namespace
