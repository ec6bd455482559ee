/*
 * Draws text as pixels in the framebuffer, working on a copy of the text screen's cursor. The
 * cursor is stored and the picture marked as changed once, after the whole string.
 */
#include "platform/machine/vga_text.h"

#include <cstring>
#include <string>

#include "platform/machine/vga_font.h"

namespace platform {

namespace {

constexpr int kCell = 8;
constexpr int kColumns = Vga::kWidth / kCell;  // 40
constexpr int kRows = Vga::kHeight / kCell;    // 25

void draw_glyph(Vga& vga, int col, int row, unsigned char ch) {
    const auto& glyph = vga_glyph(ch);
    for (int y = 0; y < kCell; ++y) {
        std::uint8_t* line =
            vga.pixels() + ((row - 1) * kCell + y) * Vga::kWidth + (col - 1) * kCell;
        for (int x = 0; x < kCell; ++x) {
            // Pixels outside the glyph's strokes are set to 0, so a character replaces the picture
            // beneath its cell.
            line[x] = (glyph[y] & (0x80 >> x)) != 0 ? kVgaTextColour : 0;
        }
    }
}

void scroll_up(Vga& vga) {
    constexpr int kLine = kCell * Vga::kWidth;
    // Source and destination overlap, hence memmove: 192 lines move up by 8, and the last 8 are
    // cleared.
    std::memmove(vga.pixels(), vga.pixels() + kLine, (Vga::kHeight - kCell) * Vga::kWidth);
    std::memset(vga.pixels() + (Vga::kHeight - kCell) * Vga::kWidth, 0, kLine);
}

}  // namespace

void write_vga_text(Vga& vga, TextScreen& screen, std::string_view text) {
    // The BIOS keeps one cursor for every mode: the text screen's.
    int col = screen.col();
    int row = screen.row();
    // The text screen has 80 columns, so its cursor may stand at 60, which is drawn from column 40
    // here.
    if (col > kColumns) col = kColumns;
    auto new_line = [&] {
        col = 1;
        if (row == kRows) {
            scroll_up(vga);
        } else {
            ++row;
        }
    };
    for (char c : text) {
        auto ch = static_cast<unsigned char>(c);
        if (ch == '\n') {
            new_line();
        } else if (ch == '\r') {
            col = 1;
        } else {
            draw_glyph(vga, col, row, ch);
            // The wrap comes at once, not with the next byte as on the text screen, so col is back
            // within 1 to 40 and gotoxy accepts it.
            if (++col > kColumns) new_line();
        }
    }
    screen.gotoxy(col, row);
    vga.changed();
}

}  // namespace platform
