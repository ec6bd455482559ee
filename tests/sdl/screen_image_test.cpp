// The picture the card puts out: cells through font and colours, blink and cursor at the
// VGA's rates, mode 0x13 through the palette.

#include "platform/sdl/screen_image.h"

#include <gtest/gtest.h>

namespace platform::sdl {
namespace {

// A font whose glyph for byte b has only its top row set, to the bits of b.
CellFont stripe_font() {
    PsfFont psf;
    psf.width = 8;
    psf.height = 16;
    psf.glyph_count = 256;
    psf.bitmaps.assign(256 * 16, 0);
    for (int g = 0; g < 256; ++g) psf.bitmaps[g * 16] = static_cast<std::uint8_t>(g);
    return CellFont::from_psf(psf);
}

TEST(ScreenImage, CellsInForegroundAndBackgroundColours) {
    TextScreen screen;
    screen.cell(3, 2) = Cell{0x80, 0x4E};  // leftmost pixel: yellow on red
    Image out;
    paint_text(screen, stripe_font(), BlinkPhase{}, out);
    ASSERT_EQ(out.width, 640);
    ASSERT_EQ(out.height, 400);
    EXPECT_EQ(out.at(16, 16), 0xFFFF55u);
    EXPECT_EQ(out.at(17, 16), 0xAA0000u);
    EXPECT_EQ(out.at(16, 17), 0xAA0000u);
    EXPECT_EQ(out.at(0, 0), 0x000000u) << "a blank cell in light grey on black";
    // The intensity bit of the background is the blink bit, never a bright background.
    screen.cell(1, 1) = Cell{0x00, 0x70};
    paint_text(screen, stripe_font(), BlinkPhase{}, out);
    EXPECT_EQ(out.at(0, 0), 0xAAAAAAu);
}

// A picture painted over another, of its size or of another, is what it would be on its own:
// nothing of the picture before shows through.
TEST(ScreenImage, APaintingOverAnotherLeavesNothingOfIt) {
    TextScreen busy;
    for (int row = 1; row <= TextScreen::kRows; ++row) {
        for (int col = 1; col <= TextScreen::kColumns; ++col) {
            busy.cell(col, row) = Cell{0xFF, static_cast<std::uint8_t>(0x70 + col % 16)};
        }
    }
    TextScreen plain;
    plain.cell(2, 2) = Cell{0x81, 0x1E};
    PsfFont small;
    small.width = 5;
    small.height = 6;
    small.glyph_count = 256;
    small.bitmaps.assign(256 * 6, 0xA8);
    Image fresh;
    paint_text(plain, stripe_font(), BlinkPhase{}, fresh);
    for (const CellFont& before : {stripe_font(), CellFont::from_psf(small)}) {
        Image out;
        paint_text(busy, before, BlinkPhase{}, out);
        paint_text(plain, stripe_font(), BlinkPhase{}, out);
        ASSERT_EQ(out.width, fresh.width);
        ASSERT_EQ(out.height, fresh.height);
        EXPECT_EQ(out.pixels, fresh.pixels) << "over a font " << before.width() << " wide";
    }
}

TEST(ScreenImage, BlinkingTextHidesItsForegroundInTheOffPhase) {
    TextScreen screen;
    screen.set_cursor_shape(0);
    screen.cell(1, 1) = Cell{0xFF, 0x9F};  // blinking white on blue
    screen.cell(2, 1) = Cell{0xFF, 0x1F};  // the same without blink
    Image out;
    paint_text(screen, stripe_font(), BlinkPhase{false, true}, out);
    EXPECT_EQ(out.at(0, 0), 0x0000AAu);
    EXPECT_EQ(out.at(8, 0), 0xFFFFFFu);
    paint_text(screen, stripe_font(), BlinkPhase{true, true}, out);
    EXPECT_EQ(out.at(0, 0), 0xFFFFFFu);
}

TEST(ScreenImage, CursorShapesInTheCellsForeground) {
    TextScreen screen;
    screen.cell(5, 3) = Cell{' ', 0x0C};
    screen.gotoxy(5, 3);
    Image out;
    struct Case {
        int shape;
        bool on;
        std::vector<int> rows;  // the rows of the cell the cursor covers
    } cases[] = {{0, true, {}}, {2, true, {13, 14}}, {2, false, {}}, {1, true, {}}};
    cases[3].rows.resize(16);
    for (int y = 0; y < 16; ++y) cases[3].rows[y] = y;
    for (const auto& c : cases) {
        screen.set_cursor_shape(c.shape);
        paint_text(screen, stripe_font(), BlinkPhase{true, c.on}, out);
        for (int y = 0; y < 16; ++y) {
            bool covered = std::find(c.rows.begin(), c.rows.end(), y) != c.rows.end();
            EXPECT_EQ(out.at(4 * 8 + 3, 2 * 16 + y), covered ? 0xFF5555u : 0u)
                << "shape " << c.shape << " row " << y;
        }
    }
}

TEST(ScreenImage, BlinkRatesOfTheVga) {
    // Text toggles every 16 retraces at 70.086 Hz (228 ms), the cursor every 8 (114 ms).
    EXPECT_EQ(blink_phase_at(0), (BlinkPhase{true, true}));
    EXPECT_EQ(blink_phase_at(113), (BlinkPhase{true, true}));
    EXPECT_EQ(blink_phase_at(115), (BlinkPhase{true, false}));
    EXPECT_EQ(blink_phase_at(229), (BlinkPhase{false, true}));
    EXPECT_EQ(blink_phase_at(457), (BlinkPhase{true, true}));
    EXPECT_EQ(next_blink_change(0), 115);
    EXPECT_EQ(next_blink_change(115), 229);
    for (std::int64_t t : {0, 50, 114, 115, 228, 1000, 123456}) {
        std::int64_t next = next_blink_change(t);
        EXPECT_GT(next, t);
        EXPECT_EQ(blink_phase_at(next - 1), blink_phase_at(t)) << t;
        EXPECT_NE(blink_phase_at(next), blink_phase_at(t)) << t;
    }
}

TEST(ScreenImage, PaletteSixBitValuesWidenAsTheDacDoes) {
    Vga vga;
    vga.set_mode(Vga::kGraphicsMode);
    std::uint8_t entries[][3] = {{0, 0, 0}, {63, 63, 63}, {32, 1, 16}};
    for (int i = 0; i < 3; ++i) std::copy(entries[i], entries[i] + 3, vga.palette() + 3 * (10 + i));
    vga.pixels()[0] = 10;
    vga.pixels()[1] = 11;
    vga.pixels()[319] = 12;
    vga.pixels()[320 * 199] = 11;
    Image out;
    paint_graphics(vga, out);
    ASSERT_EQ(out.width, 320);
    ASSERT_EQ(out.height, 200);
    EXPECT_EQ(out.at(0, 0), 0x000000u);
    EXPECT_EQ(out.at(1, 0), 0xFFFFFFu);
    EXPECT_EQ(out.at(319, 0), 0x820441u);  // 32 -> 130, 1 -> 4, 16 -> 65
    EXPECT_EQ(out.at(0, 199), 0xFFFFFFu);
}

}  // namespace
}  // namespace platform::sdl
