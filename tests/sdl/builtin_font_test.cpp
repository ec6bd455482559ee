// The window's own font: a glyph of its own for every character, line characters whose ends
// meet those of their neighbours, blocks that fill their halves; and the font search that
// falls back to it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <set>
#include <string>
#include <vector>

#include "platform/machine/cp437.h"
#include "platform/sdl/builtin_font.h"
#include "platform/sdl/console_font.h"
#include "temp_dir.h"

namespace platform::sdl {
namespace {

using zoetix::testing::TempDir;

constexpr int kW = 8, kH = 16;

std::vector<std::uint32_t> glyph(const CellFont& font, int ch) {
    std::vector<std::uint32_t> rows;
    for (int y = 0; y < font.height(); ++y) rows.push_back(font.row(ch, y));
    return rows;
}

bool pixel(const CellFont& font, int ch, int x, int y) {
    return (font.row(ch, y) >> x) & 1u;
}

// How a line leaves the cell on one side: the lit pixels along that edge.
enum class Side { top, bottom, left, right };
std::set<int> edge(const CellFont& font, int ch, Side side) {
    std::set<int> lit;
    for (int i = 0; i < (side == Side::top || side == Side::bottom ? kW : kH); ++i) {
        bool on = side == Side::top      ? pixel(font, ch, i, 0)
                  : side == Side::bottom ? pixel(font, ch, i, kH - 1)
                  : side == Side::left   ? pixel(font, ch, 0, i)
                                         : pixel(font, ch, kW - 1, i);
        if (on) lit.insert(i);
    }
    return lit;
}

TEST(BuiltinFont, EveryCharacterHasAGlyphOfItsOwn) {
    const CellFont& font = builtin_font();
    ASSERT_EQ(font.width(), kW);
    ASSERT_EQ(font.height(), kH);
    EXPECT_EQ(font.missing(), 0);
    std::set<std::vector<std::uint32_t>> seen;
    for (int ch = 1; ch < 0xFF; ++ch) {
        if (ch == ' ') continue;
        auto rows = glyph(font, ch);
        EXPECT_NE(rows, std::vector<std::uint32_t>(kH, 0)) << "byte " << std::hex << ch;
        EXPECT_TRUE(seen.insert(rows).second) << "byte " << std::hex << ch << " looks like another";
    }
    for (int ch : {0x00, 0x20, 0xFF}) {
        EXPECT_EQ(glyph(font, ch), std::vector<std::uint32_t>(kH, 0)) << "byte " << ch;
    }
}

// Each side of a line character is one of three: no line, a single line through the middle,
// or a double line one pixel either side of it. So every line that leaves a cell goes on in
// the cell beside it.
TEST(BuiltinFont, LineCharactersMeetTheirNeighboursAtTheEdges) {
    const CellFont& font = builtin_font();
    const std::set<int> none, single_v = {3}, double_v = {2, 4}, single_h = {7}, double_h = {6, 8};
    for (int ch = 0xB3; ch <= 0xDA; ++ch) {
        for (Side side : {Side::top, Side::bottom}) {
            auto e = edge(font, ch, side);
            EXPECT_TRUE(e == none || e == single_v || e == double_v)
                << "byte " << std::hex << ch << " top/bottom edge";
        }
        for (Side side : {Side::left, Side::right}) {
            auto e = edge(font, ch, side);
            EXPECT_TRUE(e == none || e == single_h || e == double_h)
                << "byte " << std::hex << ch << " left/right edge";
        }
    }
    struct Case {
        int ch;
        std::set<int> top, bottom, left, right;
        const char* what;
    } cases[] = {
        {0xC9, none, double_v, none, double_h, "double down and right"},
        {0xDA, none, single_v, none, single_h, "down and right"},
        {0xC5, single_v, single_v, single_h, single_h, "vertical and horizontal"},
        {0xCE, double_v, double_v, double_h, double_h, "double vertical and horizontal"},
        {0xD8, single_v, single_v, double_h, double_h, "vertical single, horizontal double"},
        {0xD7, double_v, double_v, single_h, single_h, "vertical double, horizontal single"},
        {0xB5, single_v, single_v, double_h, none, "vertical single and left double"},
        {0xD6, none, double_v, none, single_h, "down double and right single"},
        {0xBC, double_v, none, double_h, none, "double up and left"},
        {0xC4, none, none, single_h, single_h, "horizontal"},
        {0xBA, double_v, double_v, none, none, "double vertical"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(edge(font, c.ch, Side::top), c.top) << c.what;
        EXPECT_EQ(edge(font, c.ch, Side::bottom), c.bottom) << c.what;
        EXPECT_EQ(edge(font, c.ch, Side::left), c.left) << c.what;
        EXPECT_EQ(edge(font, c.ch, Side::right), c.right) << c.what;
    }
}

// Corners close and lines are unbroken inside the cell: from one arm's end every other arm's
// end is reached through lit pixels, except across a double line's gap.
TEST(BuiltinFont, SingleLinesAreUnbrokenAcrossTheCell) {
    const CellFont& font = builtin_font();
    for (int y = 0; y < kH; ++y) EXPECT_TRUE(pixel(font, 0xB3, 3, y)) << "│ row " << y;
    for (int x = 0; x < kW; ++x) EXPECT_TRUE(pixel(font, 0xC4, x, 7)) << "─ column " << x;
    // ┌: the line turns at the middle, with nothing above or left of the corner.
    for (int x = 3; x < kW; ++x) EXPECT_TRUE(pixel(font, 0xDA, x, 7));
    for (int y = 7; y < kH; ++y) EXPECT_TRUE(pixel(font, 0xDA, 3, y));
    EXPECT_FALSE(pixel(font, 0xDA, 2, 7));
    EXPECT_FALSE(pixel(font, 0xDA, 3, 6));
    // ╔: the outer line turns at (2, 6), the inner one at (4, 8); nothing between them.
    for (int x = 2; x < kW; ++x) EXPECT_TRUE(pixel(font, 0xC9, x, 6));
    for (int y = 6; y < kH; ++y) EXPECT_TRUE(pixel(font, 0xC9, 2, y));
    for (int x = 4; x < kW; ++x) EXPECT_TRUE(pixel(font, 0xC9, x, 8));
    for (int y = 8; y < kH; ++y) EXPECT_TRUE(pixel(font, 0xC9, 4, y));
    for (int y = 7; y < kH; ++y) EXPECT_FALSE(pixel(font, 0xC9, 3, y));
    for (int x = 3; x < kW; ++x) EXPECT_FALSE(pixel(font, 0xC9, x, 7));
    // ╤: the single line hangs from the lower of the two lines and does not cross the gap.
    EXPECT_FALSE(pixel(font, 0xD1, 3, 7));
    for (int y = 8; y < kH; ++y) EXPECT_TRUE(pixel(font, 0xD1, 3, y));
}

TEST(BuiltinFont, BlocksFillTheirHalvesAndShadesTheirShare) {
    const CellFont& font = builtin_font();
    for (int y = 0; y < kH; ++y) {
        EXPECT_EQ(font.row(0xDB, y), 0xFFu) << "█ row " << y;
        EXPECT_EQ(font.row(0xDF, y), y < 8 ? 0xFFu : 0u) << "▀ row " << y;
        EXPECT_EQ(font.row(0xDC, y), y < 8 ? 0u : 0xFFu) << "▄ row " << y;
        EXPECT_EQ(font.row(0xDD, y), 0x0Fu) << "▌ row " << y;
        EXPECT_EQ(font.row(0xDE, y), 0xF0u) << "▐ row " << y;
    }
    struct Case {
        int ch;
        int lit;
    } shades[] = {{0xB0, kW * kH / 4}, {0xB1, kW * kH / 2}, {0xB2, kW * kH * 3 / 4}};
    for (const auto& s : shades) {
        int lit = 0;
        for (int y = 0; y < kH; ++y) lit += __builtin_popcount(font.row(s.ch, y));
        EXPECT_EQ(lit, s.lit) << "shade " << std::hex << s.ch;
    }
}

// The font search in an empty place: the built-in font, with no error; a named font that
// cannot be read is still an error.
class FontSearch : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* old = getenv("ZOETIX_FONT_PATH");
        if (old) saved_ = old;
        had_ = old != nullptr;
    }
    void TearDown() override {
        if (had_) {
            setenv("ZOETIX_FONT_PATH", saved_.c_str(), 1);
        } else {
            unsetenv("ZOETIX_FONT_PATH");
        }
    }
    std::string saved_;
    bool had_ = false;
};

TEST_F(FontSearch, NoConsoleFontFoundGivesTheBuiltInFont) {
    TempDir empty;
    setenv("ZOETIX_FONT_PATH", (empty.path() + ":" + empty.path("none")).c_str(), 1);
    EXPECT_EQ(console_font_dirs(), (std::vector<std::string>{empty.path(), empty.path("none")}));
    std::string error;
    auto font = load_console_font("", error);
    ASSERT_TRUE(font) << error;
    EXPECT_TRUE(error.empty()) << error;
    for (int ch = 0; ch < 256; ++ch) {
        EXPECT_EQ(glyph(*font, ch), glyph(builtin_font(), ch)) << "byte " << ch;
    }
    EXPECT_FALSE(load_console_font(empty.path("missing.psf"), error)) << "--font still counts";
    EXPECT_NE(error.find("--font="), std::string::npos) << error;
}

TEST_F(FontSearch, AConsoleFontInTheSearchPathComesFirst) {
    TempDir dir;
    // A PSF1 font of 256 glyphs 8x16 without a table, every row of glyph g the byte g.
    std::string bytes = {0x36, 0x04, 0x00, 0x10};
    for (int g = 0; g < 256; ++g) bytes += std::string(16, static_cast<char>(g));
    dir.file("Mine-8x16.psf", bytes);
    setenv("ZOETIX_FONT_PATH", dir.path().c_str(), 1);
    std::string error;
    auto font = load_console_font("", error);
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(font->row('A', 0), 0x82u) << "0x41 with its leftmost pixel in bit 0";
}

}  // namespace
}  // namespace platform::sdl
