// Animations played by the program in its window: each frame shown, pixel for pixel, through
// the file's palette at the window's scale, an FLC smaller than the screen in its middle, and
// the list back afterwards.

#include <gtest/gtest.h>

#include "flicwriter/animation.h"
#include "test_pictures.h"
#include "zoetix_window_fixture.h"

namespace zoetix::testing {
namespace {

using namespace std::chrono_literals;

constexpr platform::Key kDown = platform::extended(platform::scan::kDown);
constexpr platform::Key kEnter = platform::character(13);

// Picture k of w x h: the banded pattern moved k columns along, so that two pictures differ
// in every pixel and neighbouring pixels differ in colour.
flicwriter::Picture pattern_picture(int k, int w, int h) {
    flicwriter::Picture p;
    p.image = flicwriter::Image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) p.image.at(x, y) = pattern_index(x + 3 * k, y);
    }
    for (int i = 0; i < 256; ++i) pattern_palette_entry(i, &p.palette[3 * i]);
    return p;
}

// The 320 x 200 screen showing the picture centred on colour 0, through the DAC.
Picture on_screen(const flicwriter::Picture& p) {
    auto dac = [&](int index) {
        auto widen = [](std::uint32_t v) { return (v << 2) | (v >> 4); };
        const std::uint8_t* rgb = &p.palette[3 * index];
        return (widen(rgb[0]) << 16) | (widen(rgb[1]) << 8) | widen(rgb[2]);
    };
    Picture want;
    want.width = 320;
    want.height = 200;
    want.pixels.assign(320 * 200, dac(0));
    int x0 = (320 - p.image.width) / 2, y0 = (200 - p.image.height) / 2;
    for (int y = 0; y < p.image.height; ++y) {
        for (int x = 0; x < p.image.width; ++x) {
            want.pixels[(y0 + y) * 320 + x0 + x] = dac(p.image.at(x, y));
        }
    }
    return want;
}

class ZoetixPlayWindowTest : public ZoetixWindowTest {
  protected:
    void write(const std::string& name, const flicwriter::File& file) {
        ASSERT_TRUE(flicwriter::save(flicwriter::write_file(file), dir_.file(name).c_str()));
    }

    // Waits until the window, at width x height, shows the picture; the mismatches left in
    // the last screenshot.
    std::vector<Mismatch> wait_for_picture(unsigned long window, const Picture& want,
                                           std::chrono::milliseconds timeout, int width = 640,
                                           int height = 480) {
        auto all = [](int, int) { return true; };
        last_ = screenshot_until(
            *x_, window,
            [&](const Screenshot& s) {
                return s.width == width && s.height == height && mismatches(want, s, all).empty();
            },
            timeout);
        EXPECT_EQ(last_.width, width);
        EXPECT_EQ(last_.height, height);
        if (last_.width != width || last_.height != height) return {Mismatch{0, 0, 0, 0}};
        return mismatches(want, last_, all);
    }

    // Starts the program and waits for its list.
    unsigned long start_on_list() {
        unsigned long window = start_zoetix();
        if (window != 0) {
            EXPECT_TRUE(wait_for_screen(window, expected_after({}).screen).empty());
        }
        return window;
    }

    Screenshot last_;
};

TEST_F(ZoetixPlayWindowTest, EnterShowsTheFliFrameAtEachScaleUntilAKey) {
    // 7000 jiffies: the first frame stays for 100 seconds, longer than the test takes.
    flicwriter::Mix mix{flicwriter::kFli, flicwriter::Changes::delta_fli, flicwriter::kColor64};
    std::vector<flicwriter::Picture> pictures = {pattern_picture(1, 320, 200),
                                                 pattern_picture(2, 320, 200)};
    write("PLAY.FLI", flicwriter::make_animation(pictures, mix, 7000));
    RunResult want = expected_after(platform::KeyScript().key(kDown).key(kEnter).after(500, 'x'));
    ASSERT_EQ(want.frames.size(), 1u) << "the headless run did not show the first frame alone";
    unsigned long window = start_on_list();
    ASSERT_NE(window, 0u);

    ASSERT_TRUE(x_->send_keys(window, {"Down", "Return"}));
    Picture frame = on_screen(pictures[0]);
    auto found = wait_for_picture(window, frame, 8s);
    EXPECT_TRUE(found.empty()) << describe(found);

    // 1000 x 740: three times, 960 x 720 in the middle, black bars of 20 and 10 pixels.
    ASSERT_TRUE(x_->resize(window, 1000, 740));
    found = wait_for_picture(window, frame, 8s, 1000, 740);
    ASSERT_TRUE(found.empty()) << describe(found);
    // Each column of the frame is three whole columns of the window, none blended.
    for (int x = 0; x < 320; ++x) {
        std::uint32_t c = last_.at(20 + 3 * x, 370);
        ASSERT_TRUE(same_colour(c, last_.at(21 + 3 * x, 370)) &&
                    same_colour(c, last_.at(22 + 3 * x, 370)))
            << "column " << x;
    }
    for (auto [x, y] : {std::pair{19, 370}, {980, 370}, {500, 9}, {500, 730}}) {
        EXPECT_EQ(last_.at(x, y), 0u) << "bar at " << x << "," << y;
    }

    ASSERT_TRUE(x_->send_keys(window, {"x"}));
    found = wait_for_screen(window, want.screen);
    EXPECT_TRUE(found.empty()) << "the list did not come back: " << describe(found);
    ASSERT_TRUE(x_->send_keys(window, {"Escape"}));
    EXPECT_EQ(zoetix_->wait(10s), 0);
}

TEST_F(ZoetixPlayWindowTest, OPlaysASmallFlcOnceInTheMiddleAndTheListComesBackByItself) {
    // Two seconds a frame: time enough to see each, short enough for the play to end soon.
    std::vector<flicwriter::Picture> pictures = {pattern_picture(1, 160, 100),
                                                 pattern_picture(2, 160, 100)};
    write("PLAY.FLC", flicwriter::make_animation(pictures, flicwriter::Mix{}, 2000));
    RunResult want = expected_after(platform::KeyScript().key(kDown).key('O'));
    ASSERT_EQ(want.frames.size(), 2u) << "the headless run did not play the file through";
    unsigned long window = start_on_list();
    ASSERT_NE(window, 0u);

    ASSERT_TRUE(x_->send_keys(window, {"Down", "O"}));
    for (const auto& picture : pictures) {
        auto found = wait_for_picture(window, on_screen(picture), 5s);
        EXPECT_TRUE(found.empty()) << describe(found);
    }
    auto found = wait_for_screen(window, want.screen);
    EXPECT_TRUE(found.empty()) << "the list did not come back: " << describe(found);
    ASSERT_TRUE(x_->send_keys(window, {"Escape"}));
    EXPECT_EQ(zoetix_->wait(10s), 0);
}

// As a file manager starts it: the files named, in order, each until a key; Esc ends the play
// and the program.
TEST_F(ZoetixPlayWindowTest, PlayShowsTheNamedFilesInTurnAndEscEndsWithStatus0) {
    flicwriter::Mix mix{flicwriter::kFli, flicwriter::Changes::delta_fli, flicwriter::kColor64};
    std::vector<flicwriter::Picture> fli = {pattern_picture(1, 320, 200),
                                            pattern_picture(2, 320, 200)};
    write("first scene.fli", flicwriter::make_animation(fli, mix, 7000));
    std::vector<flicwriter::Picture> flc = {pattern_picture(5, 160, 100),
                                            pattern_picture(6, 160, 100)};
    write("Second.FLC", flicwriter::make_animation(flc, flicwriter::Mix{}, 100000));
    zoetix_ = start({kZoetix, "--display=sdl", "--play", dir_.path("Second.FLC"),
                     dir_.path("first scene.fli"), dir_.path("Second.FLC")},
                    {});
    auto window = x_->window_of(zoetix_->pid(), 10s);
    ASSERT_TRUE(window.has_value()) << "no window appeared";

    auto found = wait_for_picture(*window, on_screen(flc[0]), 8s);
    EXPECT_TRUE(found.empty()) << describe(found);
    ASSERT_TRUE(x_->send_keys(*window, {"x"}));
    found = wait_for_picture(*window, on_screen(fli[0]), 8s);
    EXPECT_TRUE(found.empty()) << describe(found);
    ASSERT_TRUE(x_->send_keys(*window, {"Escape"}));
    EXPECT_EQ(zoetix_->wait(10s), 0);
}

}  // namespace
}  // namespace zoetix::testing
