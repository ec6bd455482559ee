/*
 * Checks the 8x8 font and the text drawn with it on the 320x200 graphics screen. Text goes in
 * through dos::puts or write_vga_text, and the helper shows compares the resulting pixels, cell by
 * cell, with the glyph from vga_glyph. The tests cover the cursor's position after a mode set,
 * wrapping, scrolling and the palette.
 */
#include "platform/machine/vga_text.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/dos/dos.h"
#include "platform/machine/vga_font.h"
#include "play_machine.h"

namespace zoetix::testing {
namespace {

using platform::vga_glyph;

// Whether the 8x8 cell at text column col, row row (from 1) shows ch in the text colour.
::testing::AssertionResult shows(const platform::Vga& vga, int col, int row, char ch) {
    const auto& glyph = vga_glyph(static_cast<unsigned char>(ch));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Bit 7 of a glyph row is the leftmost pixel. Unlit pixels must be 0, so leftovers of
            // an earlier character fail the check too.
            int want = (glyph[y] & (0x80 >> x)) ? platform::kVgaTextColour : 0;
            int got = vga.pixel((col - 1) * 8 + x, (row - 1) * 8 + y);
            if (got != want) {
                return ::testing::AssertionFailure()
                       << "'" << ch << "' at " << col << "," << row << ": pixel " << x << "," << y
                       << " is " << got;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(VgaFont, EveryPrintableCharacterHasItsOwnGlyph) {
    std::set<std::array<std::uint8_t, 8>> seen;
    for (int ch = 0x21; ch <= 0x7E; ++ch) {
        const auto& glyph = vga_glyph(static_cast<unsigned char>(ch));
        int lit = 0;
        for (auto row : glyph) {
            lit += __builtin_popcount(row);
            // With the first and last columns blank, characters in adjoining cells stay two pixels
            // apart.
            EXPECT_EQ(row & 0x81, 0) << "'" << static_cast<char>(ch) << "' touches its neighbour";
        }
        EXPECT_GT(lit, 0) << static_cast<char>(ch);
        EXPECT_TRUE(seen.insert(glyph).second) << "'" << static_cast<char>(ch) << "' repeats";
    }
    std::array<std::uint8_t, 8> blank{};
    EXPECT_EQ(vga_glyph(' '), blank);
    EXPECT_EQ(vga_glyph(0x7F), blank);
    EXPECT_EQ(vga_glyph(0xC4), blank);
}

TEST(VgaText, PutsInGraphicsModeDrawsAtTheTopLeftAfterAModeSet) {
    PlayMachine m;
    // Moves the cursor away first, so that text at the top left proves the mode set brought it
    // back.
    dos::gotoxy(30, 12);
    dos::dos_set_vmode(0x13);
    dos::puts("Can't find file");
    const platform::Vga& vga = m.machine->vga;
    std::string text = "Can't find file";
    for (std::size_t i = 0; i < text.size(); ++i) EXPECT_TRUE(shows(vga, 1 + i, 1, text[i]));
    // The text fills 15 cells, so the 16th must be blank.
    EXPECT_TRUE(shows(vga, 16, 1, ' '));
    // Visible: colour 15 is white, as the mode set of a VGA makes it.
    EXPECT_EQ(vga.palette()[3 * 15], 63);
    // The next line starts below.
    dos::puts("ok");
    EXPECT_TRUE(shows(vga, 1, 2, 'o'));
    EXPECT_TRUE(shows(vga, 2, 2, 'k'));
    // The text screen itself is not written.
    EXPECT_EQ(m.machine->screen.row_text(1), std::string(80, ' '));
}

TEST(VgaText, WrapsAtFortyColumnsAndScrollsAtTheBottom) {
    PlayMachine m;
    dos::dos_set_vmode(0x13);
    std::string line(41, 'x');
    // 320 / 8 gives 40 columns: index 39 is the last cell of row 1, and index 40 wraps to the
    // start of row 2.
    line[39] = 'y';
    line[40] = 'z';
    platform::write_vga_text(m.machine->vga, m.machine->screen, line);
    const platform::Vga& vga = m.machine->vga;
    EXPECT_TRUE(shows(vga, 40, 1, 'y'));
    EXPECT_TRUE(shows(vga, 1, 2, 'z'));
    // The cursor is on row 2 after the wrap, so these 23 line ends bring it to row 25, the last,
    // without scrolling yet.
    for (int r = 3; r <= 25; ++r) platform::write_vga_text(m.machine->vga, m.machine->screen, "\n");
    platform::write_vga_text(m.machine->vga, m.machine->screen, "end");
    EXPECT_TRUE(shows(vga, 1, 25, 'e'));
    EXPECT_TRUE(shows(vga, 40, 1, 'y'));
    // A line end on the last row moves the picture up a row.
    platform::write_vga_text(m.machine->vga, m.machine->screen, "\n");
    // The z moves from row 2 to row 1 and the e from row 25 to row 24, which leaves the bottom row
    // blank.
    EXPECT_TRUE(shows(vga, 1, 1, 'z'));
    EXPECT_TRUE(shows(vga, 1, 24, 'e'));
    EXPECT_TRUE(shows(vga, 1, 25, ' '));
    EXPECT_TRUE(shows(vga, 40, 25, ' '));
}

TEST(VgaText, PictureColoursAreKeptWhenTheTextColourIsSet) {
    PlayMachine m;
    dos::dos_set_vmode(0x13);
    // Changes the red part of colour 15 from 63 to 10; drawing text must not reload the default.
    m.machine->vga.palette()[3 * 15] = 10;
    platform::write_vga_text(m.machine->vga, m.machine->screen, "A");
    EXPECT_EQ(m.machine->vga.palette()[3 * 15], 10);
}

}  // namespace
}  // namespace zoetix::testing
