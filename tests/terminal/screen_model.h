#pragma once
// What the driver reports of its text screen, and the check that a FakeTerminal shows it.

#include <array>
#include <cstdint>
#include <string>

#include "fake_terminal.h"

namespace term_test {

struct ScreenModel {
    std::array<std::uint8_t, 2000> ch{}, attr{};
    int col = 1, row = 1, shape = 0;
};

// Parses a "screen ..." report line.
ScreenModel parse_screen(const std::string& line);

// The 16 colours of the VGA text palette, as 0xRRGGBB.
std::uint32_t vga_rgb(int colour);

// The glyph a terminal shows for a cell, in 24-bit colour or in the 16 ANSI colours.
Glyph expected_glyph(std::uint8_t ch, std::uint8_t attr, bool truecolor);

// Empty when the terminal shows the model (cells and cursor) with its column 1, row 1 at
// (origin_col, origin_row); otherwise the first difference. narrow: the terminal takes no
// UTF-8, so ASCII must be itself, a CP437 line a line drawing character, and every other
// character some ASCII or DEC graphics stand-in.
std::string difference(const FakeTerminal& term, const ScreenModel& model, bool truecolor,
                       int origin_col = 0, int origin_row = 0, bool narrow = false);

// The CP437 byte ch may be shown as this on a terminal that takes no UTF-8.
bool reads_as(std::uint8_t ch, char32_t shown);

}  // namespace term_test
