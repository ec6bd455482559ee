/*
 * Rebuilds the driver's text screen from its report line and checks that a FakeTerminal shows the
 * same. The parsed model goes to difference(), which turns each cell into the glyph a terminal
 * should show, loosens that for narrow terminals, and compares the cursor only once every cell has
 * matched.
 */
#include "screen_model.h"

#include "platform/machine/cp437.h"

namespace term_test {

ScreenModel parse_screen(const std::string& line) {
    ScreenModel m;
    // Each cell is four hex digits, character before attribute, so cell 1 starts at start + 4 and
    // all 2000 take 8000 characters.
    const std::size_t start = line.find(' ') + 1;
    auto hex = [&line](std::size_t i) { return std::stoi(line.substr(i, 2), nullptr, 16); };
    for (std::size_t i = 0; i < 2000; ++i) {
        m.ch[i] = static_cast<std::uint8_t>(hex(start + 4 * i));
        m.attr[i] = static_cast<std::uint8_t>(hex(start + 4 * i + 2));
    }
    std::sscanf(line.c_str() + start + 8000, "%d %d %d", &m.col, &m.row, &m.shape);
    return m;
}

std::uint32_t vga_rgb(int c) {
    static constexpr std::uint32_t kRgb[16] = {
        0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
        0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    return kRgb[c & 15];
}

namespace {

Colour colour_of(int c, bool truecolor) {
    // VGA keeps blue in bit 0 and red in bit 2, ANSI the reverse; bit 3 stays the bright bit.
    // Light blue, 9, becomes 8 + 4 = 12.
    static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    Colour col;
    if (truecolor) {
        col.kind = Colour::Kind::rgb;
        const std::uint32_t v = vga_rgb(c);
        col.r = static_cast<std::uint8_t>(v >> 16);
        col.g = static_cast<std::uint8_t>(v >> 8);
        col.b = static_cast<std::uint8_t>(v);
    } else {
        col.kind = Colour::Kind::ansi;
        col.index = (c & 8) + kAnsi[c & 7];
    }
    return col;
}

}  // namespace

Glyph expected_glyph(std::uint8_t ch, std::uint8_t attr, bool truecolor) {
    Glyph g;
    g.ch = platform::cp437_to_unicode(ch);
    g.fg = colour_of(attr & 15, truecolor);
    // Only three bits, as the attribute's top bit is blink: 0x8C is colour 12 on 0, blinking.
    g.bg = colour_of((attr >> 4) & 7, truecolor);
    g.blink = attr & 0x80;
    return g;
}

bool reads_as(std::uint8_t ch, char32_t shown) {
    if (ch >= 0x20 && ch < 0x7F) return shown == ch;
    if (ch >= 0xB3 && ch <= 0xDA && ch != 0xB0 && ch != 0xB1 && ch != 0xB2) {
        return shown >= U'─' && shown <= U'╿';  // a line stays a line
    }
    return shown < 0x7F || (shown >= U'─' && shown <= U'╿') || shown == U'▒' || shown == U'◆' ||
           shown == U'·' || shown == U'°' || shown == U'±' || shown == U'≤' || shown == U'≥' ||
           shown == U'π' || shown == U'£';
}

std::string difference(const FakeTerminal& term, const ScreenModel& m, bool truecolor, int ox,
                       int oy, bool narrow) {
    for (int y = 0; y < 25; ++y) {
        for (int x = 0; x < 80; ++x) {
            const int i = y * 80 + x;
            Glyph want = expected_glyph(m.ch[i], m.attr[i], truecolor);
            const Glyph& shown = term.at(ox + x, oy + y);
            // Tested before reads_as(), which would accept any ASCII character here. A space hides
            // its foreground, so the shown one is copied and only the background must match.
            if (narrow && m.ch[i] == 0xDB) {
                // The full block, exactly: a space all in the foreground's colour.
                want.ch = U' ';
                want.bg = want.fg;
                want.fg = shown.fg;
            } else if (narrow && reads_as(m.ch[i], shown.ch)) {
                // Only the character is forgiven; colours and blink are still compared.
                want.ch = shown.ch;
            }
            if (!(shown == want)) {
                return "cell " + std::to_string(x + 1) + "," + std::to_string(y + 1);
            }
        }
    }
    const bool visible = m.shape == 1 || m.shape == 2;
    if (term.cursor_visible() != visible) return "cursor visibility";
    // The model counts from 1, the terminal from 0. A hidden cursor may be anywhere.
    if (visible && (term.cursor_col() != ox + m.col - 1 || term.cursor_row() != oy + m.row - 1)) {
        return "cursor position";
    }
    return {};
}

}  // namespace term_test
