// Sixel pictures in xterm -ti vt340 under a private X server, straight and forced through
// tmux's passthrough in a real tmux (its status line at the top, so that the pane does not
// begin where the terminal does): after the first whole picture, every changed piece (a box
// that moves, then the box's colour a new palette entry) lands where it belongs, and the
// screen shows the framebuffer with no debris around it.
// Screenshots are kept in xterm-tmux-screenshots/ of the test's directory.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "driver_frame.h"
#include "emulator_checks.h"
#include "shell_command.h"
#include "temp_dir.h"
#include "x_session.h"

namespace zoetix::testing {
namespace {

using namespace std::chrono_literals;

bool have(const char* program) {
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// The driver's busy frames have red and blue adding up to full in every colour (the box's
// yellow too); black margins, tmux's green status line and its text do not.
bool picture_colour(std::uint32_t v) {
    const int r = int(v >> 16) & 255, b = int(v) & 255;
    return std::abs(r + b - 255) <= 6;
}

// Pixels of the area that are not the frame's, as sixel colours (percentages) show it.
int wrong_pixels(const Screenshot& s, const PictureArea& a, const term_test::Frame& f) {
    int wrong = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const std::uint32_t want = f.rgb(x * 320 / a.width(), y * 200 / a.height());
            const std::uint32_t got = s.at(a.x0 + x, a.y0 + y);
            for (int shift = 0; shift <= 16; shift += 8) {
                if (std::abs(int((got >> shift) & 255) - int((want >> shift) & 255)) > 3) {
                    ++wrong;
                    break;
                }
            }
        }
    }
    return wrong;
}

class SixelInXterm : public ::testing::TestWithParam<bool> {};

TEST_P(SixelInXterm, EveryChangedPieceLandsWhereItBelongs) {
    const bool in_tmux = GetParam();
    if (!have("xterm")) GTEST_SKIP() << "xterm is not installed (Debian: xterm)";
    if (in_tmux && !have("tmux")) GTEST_SKIP() << "tmux is not installed (Debian: tmux)";
    std::string why;
    std::unique_ptr<XSession> x = XSession::start(why);
    if (!x) GTEST_SKIP() << why << " (Debian: xvfb)";

    TempDir dir;
    const std::string socket = dir.path() + "/tmux.sock", report = dir.path() + "/report";
    const std::string conf =
        dir.file("tmux.conf", "set -g allow-passthrough on\nset -g status-position top\n");
    const std::string shots = "xterm-tmux-screenshots";
    mkdir(shots.c_str(), 0755);
    const std::string driver = std::string(TERMINAL_DRIVER) + " actions --graphics=sixel 3 3>" +
                               term_test::shell_quoted(report);
    // In tmux 26 rows: the pane below the status line has the 25 the program asks for.
    std::vector<std::string> command = {"xterm", "-ti", "vt340", "-bg", "black", "-geometry"};
    if (in_tmux) {
        command.insert(command.end(),
                       {"80x26", "-e", "tmux", "-S", socket, "-f", conf, "new-session", driver});
    } else {
        command.insert(command.end(), {"80x25", "-e", "sh", "-c", "exec " + driver});
    }
    ChildProcess xterm(command, {x->display_env(), "LC_ALL=C.UTF-8", "TERM=xterm-256color"});
    ASSERT_TRUE(xterm.started());
    const std::optional<unsigned long> window = x->window_of(xterm.pid(), 10s);
    ASSERT_TRUE(window) << "no xterm window";
    ASSERT_TRUE(wait_for(report, "screen ", 15s)) << "the driver did not start";
    const std::string tmux = "tmux -S " + term_test::shell_quoted(socket) + " ";
    const std::string prefix = std::string(in_tmux ? "in-tmux" : "straight") + "-frame-";

    PictureArea first;
    for (int frame = 0; frame < 8; ++frame) {
        // Frames 0-4 move the box; 5-7 keep it and give its colour a new palette entry.
        const std::string key = frame < 5 ? "m" : "c";
        if (in_tmux) {
            term_test::run(tmux + "send-keys " + key);
        } else {
            ASSERT_TRUE(x->send_keys(*window, {key}));
        }
        // The frame's dump is the line after the frame'th "frame " before it.
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        for (int seen = -1; seen < frame && std::chrono::steady_clock::now() < deadline;) {
            const std::string text = read_all(report);
            seen = -1;
            std::size_t at = 0;
            for (std::size_t p = text.find("frame "); p != std::string::npos;
                 p = text.find("frame ", p + 1)) {
                if (text.find('\n', p) == std::string::npos) break;  // not written whole yet
                ++seen;
                at = p;
            }
            if (seen >= frame) line = text.substr(at, text.find('\n', at) - at);
            std::this_thread::sleep_for(20ms);
        }
        ASSERT_FALSE(line.empty()) << "no frame " << frame;
        const term_test::Frame f = term_test::parse_frame(line);
        std::this_thread::sleep_for(300ms);
        const std::optional<Screenshot> s = steady_screenshot(*x, *window, 10s);
        ASSERT_TRUE(s);
        save_ppm(*s, shots + "/" + prefix + std::to_string(frame) + ".ppm");
        const PictureArea a = picture_area(*s, picture_colour);
        ASSERT_GT(a.width(), 100) << "no picture in frame " << frame;
        if (frame == 0) {
            first = a;
            // Below the status line, which is one of the 26 rows.
            if (in_tmux) {
                EXPECT_GE(a.y0, s->height / 26 - 2) << "the picture is over tmux's status line";
            }
            EXPECT_LE(std::abs(a.width() * 3 - a.height() * 4), 24) << "not 4:3";
        } else {
            // Debris outside the picture would make the area larger.
            EXPECT_EQ(a.x0, first.x0) << "frame " << frame;
            EXPECT_EQ(a.y0, first.y0) << "frame " << frame;
            EXPECT_EQ(a.x1, first.x1) << "frame " << frame;
            EXPECT_EQ(a.y1, first.y1) << "frame " << frame;
        }
        EXPECT_EQ(wrong_pixels(*s, first, f), 0) << "frame " << frame;
    }
    if (in_tmux) {
        term_test::run(tmux + "send-keys C-q");
    } else {
        ASSERT_TRUE(x->send_keys(*window, {"ctrl+q"}));
    }
    EXPECT_EQ(xterm.wait(10s), 0);
}

INSTANTIATE_TEST_SUITE_P(Terminals, SixelInXterm, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "in_tmux" : "straight"; });

}  // namespace
}  // namespace zoetix::testing
