// The SDL backend in a real window on a private X server: what the window shows, checked by
// screenshots taken through the server, and the keys typed into it through the server.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "test_pictures.h"
#include "window_fixture.h"

namespace zoetix::testing {
namespace {

using namespace std::chrono_literals;

// Columns and rows count from 1, matching the cell numbers text_picture passes in, so kBlinkCol
// and kBlinkRow can be compared with them directly.
platform::Cell pattern_cell(int col, int row) {
    return platform::Cell{pattern_char(col, row), pattern_attr(col, row)};
}

// The expected picture at its source size, 320 x 200, before any scaling. Pixels are appended row
// by row because Picture::at reads y * width + x; swapping the loops would transpose the picture.
Picture mode13_picture() {
    Picture want;
    want.width = 320;
    want.height = 200;
    // Stretches a 6-bit palette component to 8 bits by repeating its top two bits at the bottom,
    // so the range ends stay exact: 0 gives 0, 21 gives 84 | 1 = 85, and 63 gives 252 | 3 = 255.
    auto widen = [](std::uint32_t v) { return (v << 2) | (v >> 4); };
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            std::uint8_t rgb[3];
            pattern_palette_entry(pattern_index(x, y), rgb);
            want.pixels.push_back((widen(rgb[0]) << 16) | (widen(rgb[1]) << 8) | widen(rgb[2]));
        }
    }
    return want;
}

// Holds the driver process for the length of a test. As a member of the derived class, driver_ is
// destroyed before the fixture's x_, so the handle on the program goes before the X server it
// draws on.
class SdlWindowTest : public WindowTest {
  protected:
    // Starts the driver with a picture and waits for its window.
    unsigned long open_driver(const std::string& mode) {
        driver_ = start({ZOETIX_SDL_DRIVER, mode});
        // Taking "ready" off the pipe here leaves the next read_line to return what the driver
        // reports afterwards, such as key codes. The checks are EXPECT because ASSERT needs a
        // function returning void; a failure gives window 0, which callers test for.
        EXPECT_EQ(driver_->read_line(10s), "ready");
        auto window = x_->window_of(driver_->pid(), 10s);
        EXPECT_TRUE(window.has_value()) << "no window appeared";
        return window.value_or(0);
    }

    // Builds the include filter for mismatches. It takes source pixels and turns them into cells
    // counted from 1: with a font 8 wide, x from 72 to 79 is column 10. The font size is captured
    // by value, so the filter does not depend on this object.
    std::function<bool(int, int)> cells_except_blink_and_cursor() const {
        int fw = font_->width(), fh = font_->height();
        return [fw, fh](int x, int y) {
            int col = x / fw + 1, row = y / fh + 1;
            return !(col == kBlinkCol && row == kBlinkRow) &&
                   !(col == kCursorCol && row == kCursorRow);
        };
    }

    std::unique_ptr<ChildProcess> driver_;
};

TEST_F(SdlWindowTest, EveryCellShowsItsGlyphInItsColours) {
    unsigned long window = open_driver("text");
    ASSERT_NE(window, 0u);
    Picture want = text_picture(pattern_cell, *font_);
    auto include = cells_except_blink_and_cursor();
    // Polls because the window may not have drawn yet. On timeout the last screenshot comes back
    // all the same, so the comparison is run again below to report which pixels were wrong.
    Screenshot shot = screenshot_until(
        *x_, window, [&](const Screenshot& s) { return mismatches(want, s, include).empty(); }, 5s);
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(shot.height, 480);
    auto found = mismatches(want, shot, include);
    EXPECT_TRUE(found.empty()) << describe(found);
}

// Classifies what one cell shows in a screenshot: its glyph, only its background, or the
// solid cursor in its foreground colour.
std::string cell_state(const Picture& glyph_on, const Screenshot& shot,
                       const platform::sdl::CellFont& font, int col, int row) {
    platform::Cell c = pattern_cell(col, row);
    // The low four attribute bits are the foreground and the next three the background; bit 7 is
    // blink and is left out. The blinking cell's 0x8E gives foreground 14 on background 0.
    std::uint32_t fg = vga_text_colour(c.attr & 15), bg = vga_text_colour((c.attr >> 4) & 7);
    // Each flag starts true and is cleared by the first sampled pixel that contradicts it. More
    // than one can survive, and then the order of the return decides: glyph before blank before
    // solid.
    bool glyph = true, blank = true, solid = true;
    // The cell's top and bottom rows are skipped so that the rows compared above and below stay
    // inside this cell and its neighbours' colours play no part.
    for (int y = 1; y + 1 < font.height(); ++y) {
        for (int x = 0; x < font.width(); ++x) {
            int px = (col - 1) * font.width() + x, py = (row - 1) * font.height() + y;
            std::uint32_t want = glyph_on.at(px, py);
            if (glyph_on.at(px, py - 1) != want || glyph_on.at(px, py + 1) != want) continue;
            std::uint32_t got = shown_at(glyph_on, shot, px, py);
            glyph = glyph && same_colour(got, want);
            blank = blank && same_colour(got, bg);
            solid = solid && same_colour(got, fg);
        }
    }
    return glyph ? "glyph" : blank ? "blank" : solid ? "solid" : "other";
}

TEST_F(SdlWindowTest, BlinkingTextAndTheCursorComeAndGo) {
    unsigned long window = open_driver("text");
    ASSERT_NE(window, 0u);
    Picture want = text_picture(pattern_cell, *font_);
    auto include = cells_except_blink_and_cursor();
    // Waits for the rest of the text to be right first, so that a window still being drawn does
    // not add a false "other" to the sets below.
    screenshot_until(
        *x_, window, [&](const Screenshot& s) { return mismatches(want, s, include).empty(); }, 5s);
    std::set<std::string> blink_seen, cursor_seen;
    // Both blink at a few hertz; a second and a half shows each phase several times.
    screenshot_until(
        *x_, window,
        [&](const Screenshot& s) {
            // The condition does the collecting: every screenshot adds its state to the sets, and
            // polling ends early once each holds two different states.
            blink_seen.insert(cell_state(want, s, *font_, kBlinkCol, kBlinkRow));
            cursor_seen.insert(cell_state(want, s, *font_, kCursorCol, kCursorRow));
            return blink_seen.size() >= 2 && cursor_seen.size() >= 2;
        },
        3s);
    // Comparing whole sets also catches a wrong state: one "other" seen during polling fails the
    // test even if both proper phases appeared.
    EXPECT_EQ(blink_seen, (std::set<std::string>{"glyph", "blank"}));
    EXPECT_EQ(cursor_seen, (std::set<std::string>{"glyph", "solid"}));
}

TEST_F(SdlWindowTest, Mode13ShowsEveryPixelThroughThePalette) {
    unsigned long window = open_driver("graphics");
    ASSERT_NE(window, 0u);
    Picture want = mode13_picture();
    auto all = [](int, int) { return true; };
    Screenshot shot = screenshot_until(
        *x_, window, [&](const Screenshot& s) { return mismatches(want, s, all).empty(); }, 5s);
    auto found = mismatches(want, shot, all);
    EXPECT_TRUE(found.empty()) << describe(found);
    // 640 x 480: the picture scaled by 2 and stretched to 4:3 fills the window exactly, so
    // each source column is two screen columns of its own colour.
    Area area = picture_area(320, shot.width, shot.height);
    EXPECT_EQ(area.w, 640);
    EXPECT_EQ(area.h, 480);
    // Neighbouring columns differ by one step of 6-bit red, at least 4 after widening, which is
    // just more than same_colour forgives. Column 319 has no right neighbour, as 2 * 319 + 2 is
    // 640, so it is compared with screen column 0 instead.
    for (int x : {0, 1, 2, 159, 319}) {
        EXPECT_TRUE(same_colour(shot.at(2 * x, 100), shot.at(2 * x + 1, 100))) << "column " << x;
        EXPECT_FALSE(
            same_colour(shot.at(2 * x + 1, 100), shot.at(2 * x + 2 < 640 ? 2 * x + 2 : 0, 100)))
            << "column " << x;
    }
}

TEST_F(SdlWindowTest, KeysArriveAsTheDosCodes) {
    unsigned long window = open_driver("text");
    ASSERT_NE(window, 0u);
    // Each entry pairs an xdotool key name with the codes the program should read. Extended keys
    // arrive as two codes, a 0 and then a second one, so F1 is 0 followed by 0x3B.
    const std::vector<std::pair<std::string, std::vector<int>>> keys = {
        {"a", {97}},
        {"shift+a", {65}},
        {"Z", {90}},
        {"7", {55}},
        {"Return", {13}},
        {"Escape", {27}},
        {"space", {32}},
        {"ctrl+q", {17}},
        {"F1", {0, 0x3B}},
        {"Home", {0, 0x47}},
        {"Up", {0, 0x48}},
        {"Prior", {0, 0x49}},
        {"Left", {0, 0x4B}},
        {"Right", {0, 0x4D}},
        {"End", {0, 0x4F}},
        {"Down", {0, 0x50}},
        {"Next", {0, 0x51}},
        {"BackSpace", {8}},
        {"y", {121}},
        // Chords give the PC's codes, and Alt with a letter types no letter besides.
        {"ctrl+Right", {0, 0x74}},
        {"alt+d", {0, 0x20}},
        {"shift+F1", {0, 0x54}},
        {"ctrl+Up", {0, 0x8D}},
        {"x", {120}}};
    std::vector<std::string> names;
    std::vector<int> want;
    for (const auto& [name, codes] : keys) {
        names.push_back(name);
        want.insert(want.end(), codes.begin(), codes.end());
    }
    ASSERT_TRUE(x_->send_keys(window, names));
    std::vector<int> got;
    // Reads one code per line. A lost key makes the last read time out and leaves got shorter, so
    // the comparison below shows how far the keys came.
    while (got.size() < want.size()) {
        auto line = driver_->read_line(5s);
        if (!line) break;
        got.push_back(std::stoi(*line));
    }
    EXPECT_EQ(got, want);
}

TEST_F(SdlWindowTest, ClosingTheWindowEndsTheProgramWithStatus0) {
    unsigned long window = open_driver("text");
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(x_->close_window(window));
    EXPECT_EQ(driver_->read_line(5s), "exit 0 blank yes");
    EXPECT_EQ(driver_->wait(5s), 0);
}

TEST_F(SdlWindowTest, AStillScreenIsPresentedOnlyOnce) {
    // The window's id is not needed here; open_driver still checks that a window appeared.
    open_driver("static");
    // The program waited 700 ms on a screen with nothing blinking and the cursor hidden.
    auto line = driver_->read_line(10s);
    ASSERT_TRUE(line.has_value());
    ASSERT_EQ(line->rfind("presents ", 0), 0u) << *line;
    int presents = std::stoi(line->substr(9));
    // The lower bound proves the screen was shown at all. The upper one leaves room for two extra
    // presents but not for redrawing steadily through the wait.
    EXPECT_GE(presents, 1);
    EXPECT_LE(presents, 3) << "the window redrew a screen that did not change";
}

TEST_F(SdlWindowTest, AResizedWindowKeepsTheShapeWithBlackBars) {
    unsigned long window = open_driver("text");
    ASSERT_NE(window, 0u);
    Picture want = text_picture(pattern_cell, *font_);
    auto include = cells_except_blink_and_cursor();
    // 1000 x 740 has room for the text screen once: 640 x 480 in the middle.
    ASSERT_TRUE(x_->resize(window, 1000, 740));
    // The size is part of the condition because mismatches works out the area from the screenshot
    // itself: a shot taken before the resize took effect, still 640 x 480, would match just as
    // well.
    Screenshot shot = screenshot_until(
        *x_, window,
        [&](const Screenshot& s) {
            return s.width == 1000 && s.height == 740 && mismatches(want, s, include).empty();
        },
        5s);
    ASSERT_EQ(shot.width, 1000);
    ASSERT_EQ(shot.height, 740);
    auto found = mismatches(want, shot, include);
    EXPECT_TRUE(found.empty()) << describe(found);
    // The picture covers x 180 to 819 and y 130 to 609, so 179, 820, 129 and 610 are the first
    // pixels outside it on each side. The points at 4 and 995 check near the window's edges.
    for (auto [x, y] :
         {std::pair{4, 370}, {179, 370}, {820, 370}, {995, 370}, {500, 129}, {500, 610}}) {
        EXPECT_EQ(shot.at(x, y), 0u) << "bar at " << x << "," << y;
    }
}

TEST_F(SdlWindowTest, AResizedWindowScalesMode13ByTheLargestWholeNumber) {
    unsigned long window = open_driver("graphics");
    ASSERT_NE(window, 0u);
    Picture want = mode13_picture();
    auto all = [](int, int) { return true; };
    // 1000 x 740: three times, 960 x 720, with bars of 20 and 10 pixels.
    ASSERT_TRUE(x_->resize(window, 1000, 740));
    Screenshot shot = screenshot_until(
        *x_, window,
        [&](const Screenshot& s) {
            return s.width == 1000 && s.height == 740 && mismatches(want, s, all).empty();
        },
        5s);
    ASSERT_EQ(shot.width, 1000);
    auto found = mismatches(want, shot, all);
    EXPECT_TRUE(found.empty()) << describe(found);
    // Source column x starts at screen column 20 + 3x, so the last one, 319, covers 977 to 979.
    // Its three pixels must agree, which shows that nothing is blended across columns.
    for (int x = 0; x < 320; ++x) {
        std::uint32_t c = shot.at(20 + 3 * x, 370);
        ASSERT_TRUE(same_colour(c, shot.at(21 + 3 * x, 370)) &&
                    same_colour(c, shot.at(22 + 3 * x, 370)))
            << "column " << x;
    }
    // These four pixels lie just outside the area, which runs from 20 to 979 across and from 10 to
    // 729 down.
    EXPECT_EQ(shot.at(19, 370), 0u);
    EXPECT_EQ(shot.at(980, 370), 0u);
    EXPECT_EQ(shot.at(500, 9), 0u);
    EXPECT_EQ(shot.at(500, 730), 0u);
}

TEST_F(SdlWindowTest, FullScreenKeysAreTheWindowsNotTheProgramsKeys) {
    unsigned long window = open_driver("text");
    ASSERT_NE(window, 0u);
    // The x at the end is a marker: had one of the full-screen keys reached the program, its code
    // would be read before the 120.
    ASSERT_TRUE(x_->send_keys(window, {"F11", "alt+Return", "F11", "x"}));
    EXPECT_EQ(driver_->read_line(5s), "120");
}

}  // namespace
}  // namespace zoetix::testing
