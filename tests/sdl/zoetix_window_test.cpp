// The whole program in the SDL window: its screens match, cell for cell, what the headless
// machine shows for the same directory and keys, and each way out gives its status.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/sdl/builtin_font.h"
#include "zoetix_window_fixture.h"

namespace zoetix::testing {
namespace {

using namespace std::chrono_literals;

class ZoetixMainScreenTest : public ZoetixWindowTest {
  protected:
    void SetUp() override {
        ZoetixWindowTest::SetUp();
        if (IsSkipped()) return;
        dir_.file("WALK.FLI");
        dir_.file("RUN.FLC");
        dir_.file("Long Name Here.fli");
        dir_.dir("SUBDIR");
    }
};

TEST_F(ZoetixMainScreenTest, MainScreenFrameTextsAndColours) {
    RunResult want = expected_after({});
    ASSERT_EQ(want.text_at(40, 1, 8), "Pages: 1") << "the headless run drew no main screen";
    unsigned long window = start_zoetix();
    ASSERT_NE(window, 0u);
    auto found = wait_for_screen(window, want.screen);
    EXPECT_TRUE(found.empty()) << describe(found);
}

TEST_F(ZoetixMainScreenTest, DShowsTheChooserAndCtrlQEndsWithStatus1) {
    RunResult want = expected_after(platform::KeyScript().key('d'));
    unsigned long window = start_zoetix();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(wait_for_screen(window, expected_after({}).screen).empty());
    ASSERT_TRUE(x_->send_keys(window, {"d"}));
    auto found = wait_for_screen(window, want.screen);
    EXPECT_TRUE(found.empty()) << describe(found);
    ASSERT_TRUE(x_->send_keys(window, {"ctrl+q"}));
    EXPECT_EQ(zoetix_->wait(10s), 1);
}

TEST_F(ZoetixMainScreenTest, EscOnTheMainScreenEndsWithStatus0) {
    unsigned long window = start_zoetix();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(wait_for_screen(window, expected_after({}).screen).empty());
    ASSERT_TRUE(x_->send_keys(window, {"Escape"}));
    EXPECT_EQ(zoetix_->wait(10s), 0);
}

TEST_F(ZoetixMainScreenTest, ClosingTheWindowEndsWithStatus0) {
    unsigned long window = start_zoetix();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(wait_for_screen(window, expected_after({}).screen).empty());
    ASSERT_TRUE(x_->close_window(window));
    EXPECT_EQ(zoetix_->wait(10s), 0);
}

TEST_F(ZoetixMainScreenTest, ClosingTheWindowInTheChooserAlsoEndsWithStatus0) {
    unsigned long window = start_zoetix();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(x_->send_keys(window, {"d"}));
    ASSERT_TRUE(
        wait_for_screen(window, expected_after(platform::KeyScript().key('d')).screen).empty());
    ASSERT_TRUE(x_->close_window(window));
    EXPECT_EQ(zoetix_->wait(10s), 0);
}

// A machine with no console font installed: the window opens all the same and draws the
// frame's characters, lines and blocks with the program's own font.
TEST_F(ZoetixMainScreenTest, WithNoConsoleFontTheBuiltInFontDrawsTheScreen) {
    TempDir no_fonts;
    RunResult want = expected_after({});
    unsigned long window = start_zoetix({"ZOETIX_FONT_PATH=" + no_fonts.path()});
    ASSERT_NE(window, 0u) << "the window did not open without a console font";
    font_ = platform::sdl::builtin_font();
    auto found = wait_for_screen(window, want.screen);
    EXPECT_TRUE(found.empty()) << describe(found);
    ASSERT_TRUE(x_->send_keys(window, {"Escape"}));
    EXPECT_EQ(zoetix_->wait(10s), 0);
}

// FIFOs under the names the font search opens first (nobody writes to them): the window
// opens all the same, with the program's own font.
TEST_F(ZoetixMainScreenTest, AFifoInTheFontDirectoryIsPassedBy) {
    TempDir fonts;
    for (const char* name : {"default8x16.psf", "default8x16.psf.gz", "Lat15-VGA16.psf.gz"}) {
        fonts.fifo(name);
    }
    RunResult want = expected_after({});
    unsigned long window = start_zoetix({"ZOETIX_FONT_PATH=" + fonts.path()});
    ASSERT_NE(window, 0u) << "the window did not open beside the FIFOs";
    font_ = platform::sdl::builtin_font();
    auto found = wait_for_screen(window, want.screen);
    EXPECT_TRUE(found.empty()) << describe(found);
    ASSERT_TRUE(x_->send_keys(window, {"Escape"}));
    EXPECT_EQ(zoetix_->wait(10s), 0);
}

// --font naming a FIFO (or a directory) ends at once with its reason on one line.
TEST_F(ZoetixMainScreenTest, AFontThatIsNotAPlainFileEndsWithItsReason) {
    TempDir fonts;
    fonts.fifo("font.psf");
    fonts.dir("dir.psf");
    for (const auto& [name, kind] : {std::pair{"font.psf", "a FIFO"}, {"dir.psf", "a directory"}}) {
        std::string err = fonts.path("stderr");
        ChildProcess z({kZoetix, "--display=sdl", "--font=" + fonts.path(name), dir_.path()},
                       {x_->display_env(), "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"},
                       err);
        EXPECT_EQ(z.wait(10s), 2) << name;
        std::ifstream in(err);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_NE(text.find("--font=" + fonts.path(name)), std::string::npos) << text;
        EXPECT_NE(text.find(kind), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace zoetix::testing

// Without a display the window cannot open: one line on standard error and status 2.
TEST(ZoetixWithoutDisplay, SdlDisplayGivesOneLineAndStatus2) {
    using namespace zoetix::testing;
    if (!std::filesystem::exists(kZoetix)) GTEST_SKIP() << kZoetix << " is not built";
    TempDir dir;
    std::string err = dir.path() + "/stderr";
    ChildProcess z({kZoetix, "--display=sdl", dir.path()},
                   {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=dummy"},
                   err);
    EXPECT_EQ(z.wait(std::chrono::seconds(10)), 2);
    std::ifstream in(err);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_EQ(text.rfind("zoetix: ", 0), 0u) << text;
}
