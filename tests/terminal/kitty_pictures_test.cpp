// Kitty pictures that change in a few places, in a real kitty under a private X server: a
// box that moves over a still background and a box whose colour is a new palette entry in
// every frame, each change sent as an edit of the image placed first. The screen shows
// each frame: the box where it is now and in its colour, nothing of it where it was.
// Screenshots are kept in kitty-screenshots/ of the test's directory.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

#include "driver_frame.h"
#include "emulator_checks.h"
#include "kitty_session.h"

namespace zoetix::testing {
namespace {

using namespace std::chrono_literals;

// The driver's busy frames have red and blue adding up to full in every colour; the
// black around the picture does not.
bool picture_colour(std::uint32_t v) {
    const int r = int(v >> 16) & 255, b = int(v) & 255;
    return std::abs(r + b - 255) <= 12;
}

bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift = 0; shift <= 16; shift += 8) {
        if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > tolerance) return false;
    }
    return true;
}

// The screenshot's pixel at the middle of framebuffer pixel (x, y).
std::uint32_t shown(const Screenshot& s, const PictureArea& a, int x, int y) {
    return s.at(a.x0 + (2 * x + 1) * (a.x1 - a.x0 + 1) / 640,
                a.y0 + (2 * y + 1) * (a.y1 - a.y0 + 1) / 400);
}

// The next frame the driver reports after `seen` of them.
std::optional<term_test::Frame> next_frame(const std::string& report, int& seen) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string text = read_all(report);
        int n = 0;
        for (std::size_t p = text.find("frame "); p != std::string::npos;
             p = text.find("frame ", p + 1)) {
            const std::size_t end = text.find('\n', p);
            if (end == std::string::npos) break;
            if (n++ == seen) {
                ++seen;
                return term_test::parse_frame(text.substr(p, end - p));
            }
        }
        std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
}

class KittyPictures : public KittyTest {};

TEST_F(KittyPictures, EditsOfTheImageShowEveryFrameWithNoDebris) {
    const std::string report = dir_.path() + "/report";
    const std::string script =
        "exec " + std::string(TERMINAL_DRIVER) + " actions --graphics=kitty 3 3>'" + report + "'";
    std::unique_ptr<KittySession> kitty = start_kitty(script, {"background=#000000"});
    if (!kitty) GTEST_SKIP() << why_;
    ASSERT_TRUE(wait_for(report, "screen ", 15s)) << "the driver did not start";
    mkdir("kitty-screenshots", 0755);

    int seen = 0;
    // Steps 1..4 move the box (m); 5..7 keep it at its place for the palette (c).
    for (int step = 1; step <= 7; ++step) {
        const bool palette = step > 4;
        ASSERT_TRUE(kitty->send_keys({palette ? "c" : "m"}));
        const std::optional<term_test::Frame> f = next_frame(report, seen);
        ASSERT_TRUE(f) << "no frame " << step;
        std::this_thread::sleep_for(300ms);
        const std::optional<Screenshot> s = kitty->steady_screenshot();
        ASSERT_TRUE(s);
        save_ppm(*s, "kitty-screenshots/edits-" + std::to_string(step) + ".ppm");
        const PictureArea a = picture_area(*s, picture_colour);
        ASSERT_GT(a.x1 - a.x0, 200) << "no picture at step " << step;
        const unsigned place = palette ? 5 : static_cast<unsigned>(step);
        const int bx = static_cast<int>(place * 7) % 280, by = static_cast<int>(place * 5) % 160;
        EXPECT_TRUE(near(shown(*s, a, bx + 20, by + 20), f->rgb(bx + 20, by + 20), 8))
            << "the box at step " << step;
        if (!palette && step > 1) {
            // Where the box was: the background again, nowhere yellow.
            const int ox = (step - 1) * 7, oy = (step - 1) * 5;
            for (int y = oy + 2; y < oy + 38; y += 4) {
                for (int x = ox + 2; x < ox + 38; x += 4) {
                    if (x >= bx && x < bx + 40 && y >= by && y < by + 40) continue;
                    ASSERT_FALSE(near(shown(*s, a, x, y), 0xffff00, 40))
                        << "the box left behind at " << x << "," << y << ", step " << step;
                }
            }
        }
        // The whole picture near the frame: kitty's scaling blends neighbours, so most
        // points, each within a blend of them.
        int close = 0, points = 0;
        for (int y = 4; y < 200; y += 8) {
            for (int x = 4; x < 320; x += 8, ++points) {
                close += near(shown(*s, a, x, y), f->rgb(x, y), 64);
            }
        }
        EXPECT_GE(close * 10, points * 9) << close << " of " << points << ", step " << step;
    }
    ASSERT_TRUE(kitty->send_keys({"ctrl+q"}));
    EXPECT_EQ(kitty->process().wait(10s), 0);
}

}  // namespace
}  // namespace zoetix::testing
