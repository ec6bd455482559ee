// Cells and the terminal's limits in real terminal emulators under a private X server,
// screenshots looked at pixel by pixel: a cell of one colour shows that colour at every
// pixel, with no outline of another colour where the font's block falls short of the cell
// (xterm with a TrueType font, mlterm); a sixel picture in an xterm larger than its sixel
// limit shows. Screenshots are kept in cells-screenshots/ of the test's directory.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "emulator_checks.h"
#include "temp_dir.h"
#include "x_session.h"

namespace zoetix::testing {
namespace {

using namespace std::chrono_literals;

bool have(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

struct Emulator {
    const char* name;
    std::vector<std::string> command;  // up to its "run this" option
};

void PrintTo(const Emulator& e, std::ostream* os) {
    *os << e.name;
}

class CellsInEmulator : public ::testing::TestWithParam<Emulator> {};

// The driver's pictures are blocks of 40x36 framebuffer pixels, each of one colour: the
// cells that lie wholly inside a block show its colour and nothing else.
TEST_P(CellsInEmulator, ACellOfOneColourShowsNoOtherAtAnyPixel) {
#ifndef TERMINAL_DRIVER
    GTEST_SKIP() << "the terminal driver is not built";
#else
    const Emulator& e = GetParam();
    if (!have(e.command[0]))
        GTEST_SKIP() << e.command[0] << " is not installed (Debian: " << e.command[0] << ")";
    if (!have("xdotool")) GTEST_SKIP() << "xdotool is not installed (Debian: xdotool)";
    std::string why;
    std::unique_ptr<XSession> x = XSession::start(why);
    if (!x) GTEST_SKIP() << why << " (Debian: xvfb)";
    TempDir dir;
    const std::string report = dir.path() + "/report";
    std::vector<std::string> command = e.command;
    command.insert(command.end(), {"sh", "-c",
                                   std::string(TERMINAL_DRIVER) +
                                       " actions --graphics=blocks 3 3>'" + report + "'"});
    ChildProcess term(command, {x->display_env(), "LC_ALL=C.UTF-8", "TERM=xterm-256color"});
    ASSERT_TRUE(term.started());
    const std::optional<unsigned long> window = x->window_of(term.pid(), 10s);
    ASSERT_TRUE(window) << "no window";
    ASSERT_TRUE(wait_for(report, "screen", 10s)) << "the driver did not start";
    ASSERT_TRUE(x->send_keys(*window, {"g"}));
    ASSERT_TRUE(wait_for(report, "frame", 10s));
    std::this_thread::sleep_for(300ms);
    const std::optional<Screenshot> s = steady_screenshot(*x, *window, 10s);
    ASSERT_TRUE(s);
    mkdir("cells-screenshots", 0755);
    save_ppm(*s, std::string("cells-screenshots/") + e.name + ".ppm");

    // The picture: what is not the black of the margins (the driver's colours are not black).
    int left = s->width, right = -1, top = s->height, bottom = -1;
    for (int y = 0; y < s->height; ++y) {
        for (int x0 = 0; x0 < s->width; ++x0) {
            if (s->at(x0, y) == 0) continue;
            left = std::min(left, x0);
            right = std::max(right, x0);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GT(right, left) << "no picture";
    const int w = right + 1 - left, h = bottom + 1 - top;
    // A cell is at most this large: 80x25 cells in the window.
    const int cell_w = s->width / 80 + 1, cell_h = s->height / 25 + 1;
    int blocks = 0;
    for (int by = 0; by < 200; by += 36) {
        for (int bx = 0; bx < 320; bx += 40) {
            const int x0 = left + bx * w / 320 + cell_w, x1 = left + (bx + 40) * w / 320 - cell_w;
            const int y0 = top + by * h / 200 + cell_h,
                      y1 = top + std::min(200, by + 36) * h / 200 - cell_h;
            if (x1 <= x0 || y1 <= y0) continue;
            ++blocks;
            const std::uint32_t colour = s->at((x0 + x1) / 2, (y0 + y1) / 2);
            std::map<std::uint32_t, int> others;
            for (int y = y0; y < y1; ++y) {
                for (int x1p = x0; x1p < x1; ++x1p) {
                    if (s->at(x1p, y) != colour) ++others[s->at(x1p, y)];
                }
            }
            EXPECT_TRUE(others.empty())
                << "block " << bx / 40 << "," << by / 36 << " of colour " << std::hex << colour
                << " shows " << others.size() << " other colours, first " << others.begin()->first
                << " at " << std::dec << others.begin()->second << " pixels";
        }
    }
    EXPECT_GT(blocks, 20);
    ASSERT_TRUE(x->send_keys(*window, {"ctrl+q"}));
    EXPECT_EQ(term.wait(10s), 0);
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Emulators, CellsInEmulator,
    ::testing::Values(
        Emulator{"xterm_bitmap", {"xterm", "-bg", "black", "-b", "0", "-geometry", "80x25", "-e"}},
        Emulator{"xterm_fa_monospace",
                 {"xterm", "-fa", "Monospace", "-fs", "10", "-bg", "black", "-b", "0", "-geometry",
                  "80x25", "-e"}},
        Emulator{"xterm_fa_dejavu",
                 {"xterm", "-fa", "DejaVu Sans Mono", "-fs", "10", "-bg", "black", "-b", "0",
                  "-geometry", "80x25", "-e"}},
        Emulator{"mlterm",
                 {"mlterm", "-b", "black", "--border=0", "--sb=false", "-g", "80x25", "-e"}}),
    [](const auto& info) { return std::string(info.param.name); });

// xterm drops a sixel image larger than its limit (1000x1000 unless set otherwise) whole: in
// an xterm of 1200x800 pixels the picture, sized to the window alone, stayed black. Sized
// within the limit the terminal answers, it shows.
TEST(SixelInXterm, APictureInAWindowLargerThanTheLimitShows) {
#ifndef TERMINAL_DRIVER
    GTEST_SKIP() << "the terminal driver is not built";
#else
    if (!have("xterm")) GTEST_SKIP() << "xterm is not installed (Debian: xterm)";
    if (!have("xdotool")) GTEST_SKIP() << "xdotool is not installed (Debian: xdotool)";
    std::string why;
    std::unique_ptr<XSession> x = XSession::start(why, "1600x1200x24");
    if (!x) GTEST_SKIP() << why << " (Debian: xvfb)";
    TempDir dir;
    const std::string report = dir.path() + "/report";
    // 200x61 cells of the 6x13 font: 1200x793 pixels.
    ChildProcess term(
        {"xterm", "-ti", "vt340", "-bg", "black", "-b", "0", "-geometry", "200x61", "-e", "sh",
         "-c", std::string(TERMINAL_DRIVER) + " actions 3 3>'" + report + "'"},
        {x->display_env(), "LC_ALL=C.UTF-8", "TERM=xterm-256color"});
    ASSERT_TRUE(term.started());
    const std::optional<unsigned long> window = x->window_of(term.pid(), 10s);
    ASSERT_TRUE(window) << "no window";
    ASSERT_TRUE(wait_for(report, "screen", 10s)) << "the driver did not start";
    mkdir("cells-screenshots", 0755);
    for (int frame = 1; frame <= 2; ++frame) {
        ASSERT_TRUE(x->send_keys(*window, {"g"}));
        std::this_thread::sleep_for(500ms);
        const std::optional<Screenshot> s = steady_screenshot(*x, *window, 10s);
        ASSERT_TRUE(s);
        EXPECT_GE(s->width, 1100);
        save_ppm(*s, "cells-screenshots/sixel-1200x800-" + std::to_string(frame) + ".ppm");
        // The picture fills the window's height but for a row, at 4:3: most of it is not
        // black (the driver's colours are not).
        const long lit = std::count_if(s->pixels.begin(), s->pixels.end(),
                                       [](std::uint32_t p) { return p != 0; });
        EXPECT_GT(lit, static_cast<long>(s->height) * s->height * 4 / 3 * 8 / 10)
            << "frame " << frame << ": the picture is not shown";
    }
    ASSERT_TRUE(x->send_keys(*window, {"ctrl+q"}));
    EXPECT_EQ(term.wait(10s), 0);
#endif
}

// GNU screen inside an xterm whose own background is white: screen clears to that white
// whatever colour the program clears with (its terminfo entry has no bce), so the margins
// around the text screen and the picture are written as black cells. No white is left.
TEST(ScreenInXterm, TheMarginsAroundTheScreenAndThePictureAreBlack) {
#ifndef TERMINAL_DRIVER
    GTEST_SKIP() << "the terminal driver is not built";
#else
    for (const char* program : {"xterm", "xdotool", "screen"}) {
        if (!have(program))
            GTEST_SKIP() << program << " is not installed (Debian: " << program << ")";
    }
    std::string why;
    std::unique_ptr<XSession> x = XSession::start(why);
    if (!x) GTEST_SKIP() << why << " (Debian: xvfb)";
    TempDir dir;
    const std::string report = dir.path() + "/report", sockets = dir.path() + "/sockets";
    mkdir(sockets.c_str(), 0700);
    const std::string config =
        dir.file("screenrc", "deflogin off\nstartup_message off\nmsgwait 0\nmsgminwait 0\n");
    ChildProcess term(
        {"xterm", "-bg", "white", "-fg", "black", "-b", "0", "-geometry", "100x30", "-e", "screen",
         "-S", "zx" + std::to_string(getpid()), "-c", config, "sh", "-c",
         std::string(TERMINAL_DRIVER) + " actions --graphics=blocks 3 3>'" + report + "'"},
        {x->display_env(), "LC_ALL=C.UTF-8", "TERM=xterm-256color", "SCREENDIR=" + sockets});
    ASSERT_TRUE(term.started());
    const std::optional<unsigned long> window = x->window_of(term.pid(), 10s);
    ASSERT_TRUE(window) << "no window";
    ASSERT_TRUE(wait_for(report, "screen", 10s)) << "the driver did not start";
    mkdir("cells-screenshots", 0755);
    constexpr std::uint32_t kWhite = 0xFFFFFF;
    for (const char* step : {"text", "picture"}) {
        if (std::string(step) == "picture") {
            ASSERT_TRUE(x->send_keys(*window, {"g"}));
            ASSERT_TRUE(wait_for(report, "frame", 10s));
        }
        std::this_thread::sleep_for(300ms);
        const std::optional<Screenshot> s = steady_screenshot(*x, *window, 10s);
        ASSERT_TRUE(s);
        save_ppm(*s, std::string("cells-screenshots/screen-in-xterm-") + step + ".ppm");
        const long white = std::count(s->pixels.begin(), s->pixels.end(), kWhite);
        EXPECT_EQ(white, 0) << step << ": the terminal's own background shows";
    }
    ASSERT_TRUE(x->send_keys(*window, {"ctrl+q"}));
    EXPECT_EQ(term.wait(10s), 0);
#endif
}

}  // namespace
}  // namespace zoetix::testing
