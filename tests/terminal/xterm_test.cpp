// The program in a real xterm with sixel graphics (xterm -ti vt340) under a private X
// server: an FLI played once shows its frames, the main screen comes back as it was before
// the play, and after the program the shell's screen is as it was before it; Ctrl-Z and fg
// from an interactive shell, straight and inside tmux.
// Screenshots are kept in xterm-screenshots/ of the test's directory.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <thread>

#include "child_process.h"
#include "emulator_checks.h"
#include "flicwriter/animation.h"
#include "temp_dir.h"
#include "x_session.h"

namespace zoetix::testing {
namespace {

using namespace std::chrono_literals;

constexpr int kFrames = 4;

// Frame k of the animation fills the picture with a colour of its own.
std::uint32_t frame_colour(int k) {
    static constexpr std::uint8_t kDac[kFrames][3] = {
        {63, 0, 0}, {0, 63, 0}, {0, 0, 63}, {63, 63, 0}};
    auto widen = [](std::uint32_t v) { return (v << 2) | (v >> 4); };
    return widen(kDac[k][0]) << 16 | widen(kDac[k][1]) << 8 | widen(kDac[k][2]);
}

flicwriter::File once_animation() {
    std::vector<flicwriter::Picture> pictures;
    for (int k = 0; k < kFrames; ++k) {
        flicwriter::Picture p;
        p.image = flicwriter::Image(320, 200);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) p.image.at(x, y) = static_cast<std::uint8_t>(1 + k);
        }
        for (int j = 0; j < kFrames; ++j) {
            const std::uint32_t v = frame_colour(j);
            p.palette[3 * (1 + j)] = static_cast<std::uint8_t>((v >> 16) >> 2);
            p.palette[3 * (1 + j) + 1] = static_cast<std::uint8_t>(((v >> 8) & 255) >> 2);
            p.palette[3 * (1 + j) + 2] = static_cast<std::uint8_t>((v & 255) >> 2);
        }
        pictures.push_back(p);
    }
    flicwriter::Mix mix;
    mix.type = flicwriter::kFli;
    mix.changes = flicwriter::Changes::delta_fli;
    mix.palette_chunk = flicwriter::kColor64;
    return flicwriter::make_animation(pictures, mix, 21);  // 21 jiffies: 300 ms a frame
}

bool have(const char* program) {
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// How many pixels of a screenshot have exactly this colour.
int count_colour(const Screenshot& s, std::uint32_t colour) {
    return static_cast<int>(std::count(s.pixels.begin(), s.pixels.end(), colour));
}

TEST(ZoetixInXterm, PlaysAnFliOnceWithEveryFrameAndLeavesBothScreensIntact) {
#ifndef ZOETIX_PROGRAM
    GTEST_SKIP() << "the program is not built";
#else
    if (!have("xterm")) GTEST_SKIP() << "xterm is not installed (Debian: xterm)";
    if (!have("xdotool")) GTEST_SKIP() << "xdotool is not installed (Debian: xdotool)";
    std::string why;
    std::unique_ptr<XSession> x = XSession::start(why);
    if (!x) GTEST_SKIP() << why << " (Debian: xvfb)";

    TempDir dir;
    ASSERT_TRUE(
        flicwriter::save(flicwriter::write_file(once_animation()), dir.file("ONCE.FLI").c_str()));
    const std::string shots = "xterm-screenshots";
    mkdir(shots.c_str(), 0755);

    // The shell's screen first: a line of colour, then the program once Enter is typed.
    const std::string script =
        "stty -echo; printf '\\033[1;33mthe shell was here\\033[0m\\n'; "
        "read go; " +
        std::string(ZOETIX_PROGRAM) + " '" + dir.path() + "'; read done";
    ChildProcess xterm({"xterm", "-ti", "vt340", "-geometry", "80x25", "-e", "sh", "-c", script},
                       {x->display_env(), "LC_ALL=C.UTF-8", "TERM=xterm-256color"});
    ASSERT_TRUE(xterm.started());
    const std::optional<unsigned long> window = x->window_of(xterm.pid(), 10s);
    ASSERT_TRUE(window) << "no xterm window";
    ASSERT_TRUE(x->send_keys(*window, {"shift"}));  // focused, as it will be from now on
    const std::optional<Screenshot> shell = steady_screenshot(*x, *window, 10s);
    ASSERT_TRUE(shell);
    save_ppm(*shell, shots + "/1-shell.ppm");

    ASSERT_TRUE(x->send_keys(*window, {"Return"}));
    std::this_thread::sleep_for(500ms);
    const std::optional<Screenshot> main_screen = steady_screenshot(*x, *window, 10s);
    ASSERT_TRUE(main_screen);
    save_ppm(*main_screen, shots + "/2-main-screen.ppm");
    ASSERT_NE(main_screen->pixels, shell->pixels) << "the program did not start";

    // O plays the file under the cursor once; every frame shows in turn.
    ASSERT_TRUE(x->send_keys(*window, {"o"}));
    std::set<int> seen;
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    int shown = -1;
    while (std::chrono::steady_clock::now() < deadline) {
        std::optional<Screenshot> s = x->screenshot(*window);
        if (!s) continue;
        int now = -1;
        for (int k = 0; k < kFrames; ++k) {
            if (count_colour(*s, frame_colour(k)) > s->width * s->height / 4) now = k;
        }
        if (now >= 0 && seen.insert(now).second) {
            save_ppm(*s, shots + "/3-frame-" + std::to_string(now + 1) + ".ppm");
        }
        if (shown >= 0 && now < 0) break;  // the play has ended
        if (now >= 0) shown = now;
        std::this_thread::sleep_for(20ms);
    }
    // The last frame stands only as long as on the PC, until the main screen is drawn: too
    // short for a screenshot (that it reaches the terminal is for the pty tests to show).
    for (int k = 0; k + 1 < kFrames; ++k) EXPECT_EQ(seen.count(k), 1u) << "frame " << k + 1;

    const std::optional<Screenshot> after_play = steady_screenshot(*x, *window, 10s);
    ASSERT_TRUE(after_play);
    save_ppm(*after_play, shots + "/4-main-screen-after-play.ppm");
    EXPECT_EQ(after_play->pixels, main_screen->pixels) << "the main screen is not as before";

    ASSERT_TRUE(x->send_keys(*window, {"Escape"}));
    std::this_thread::sleep_for(300ms);
    const std::optional<Screenshot> shell_after = steady_screenshot(*x, *window, 10s);
    ASSERT_TRUE(shell_after);
    save_ppm(*shell_after, shots + "/5-shell-after.ppm");
    EXPECT_EQ(shell_after->pixels, shell->pixels) << "the shell's screen is not as before";

    ASSERT_TRUE(x->send_keys(*window, {"Return"}));
    EXPECT_EQ(xterm.wait(10s), 0);
#endif
}

// Ctrl-Z and fg in an interactive shell in xterm -ti vt340, straight and inside tmux: the
// shell gets the terminal with plain keys, fg draws the program's screen again, and Esc still
// ends it. (The program runs from a shell script, as the shell's job: Ctrl-Z stops the script
// at once, and the shell may continue the job before the program has finished giving the
// terminal back.)
class ZoetixInXtermJobs : public ::testing::TestWithParam<bool> {};

TEST_P(ZoetixInXtermJobs, CtrlZGivesTheShellTheTerminalAndFgTakesItAgain) {
#ifndef ZOETIX_PROGRAM
    GTEST_SKIP() << "the program is not built";
#else
    const bool in_tmux = GetParam();
    if (!have("xterm")) GTEST_SKIP() << "xterm is not installed (Debian: xterm)";
    if (!have("xdotool")) GTEST_SKIP() << "xdotool is not installed (Debian: xdotool)";
    if (!have("bash")) GTEST_SKIP() << "bash is not installed (Debian: bash)";
    if (in_tmux && !have("tmux")) GTEST_SKIP() << "tmux is not installed (Debian: tmux)";
    std::string why;
    std::unique_ptr<XSession> x = XSession::start(why);
    if (!x) GTEST_SKIP() << why << " (Debian: xvfb)";

    TempDir dir;
    ASSERT_TRUE(flicwriter::save(flicwriter::write_file(once_animation()),
                                 dir.file("films/ONCE.FLI").c_str()));
    const std::string status = dir.path() + "/status", shell_said = dir.path() + "/said";
    const std::string run = dir.file("z.sh", std::string(ZOETIX_PROGRAM) + " '" + dir.path() +
                                                 "/films'; echo \"status $?\" >'" + status + "'\n");
    const std::string rc = dir.file(
        "rc", "unset HISTFILE; PS1='$ '; cd '" + dir.path() + "'; alias z=\"sh '" + run + "'\"\n");
    const std::string shell = "bash --noprofile --rcfile '" + rc + "' -i";
    std::vector<std::string> command = {"xterm", "-ti", "vt340", "-geometry", "80x25", "-e"};
    if (in_tmux) {
        command.insert(command.end(), {"tmux", "-S", dir.path() + "/tmux.sock", "-f", "/dev/null",
                                       "new-session", shell});
    } else {
        command.insert(command.end(), {"sh", "-c", shell});
    }
    ChildProcess xterm(command, {x->display_env(), "LC_ALL=C.UTF-8", "TERM=xterm-256color"});
    ASSERT_TRUE(xterm.started());
    const std::optional<unsigned long> window = x->window_of(xterm.pid(), 10s);
    ASSERT_TRUE(window) << "no xterm window";
    ASSERT_TRUE(x->send_keys(*window, {"shift"}));
    const std::optional<Screenshot> before = steady_screenshot(*x, *window, 10s);
    ASSERT_TRUE(before);

    ASSERT_TRUE(x->send_keys(*window, {"z", "Return"}));
    // The program's screen, once drawn and holding still.
    std::optional<Screenshot> screen;
    for (const auto deadline = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < deadline;) {
        screen = steady_screenshot(*x, *window, 10s);
        ASSERT_TRUE(screen);
        if (count_colour(*screen, 0) < screen->width * screen->height &&
            screen->pixels != before->pixels) {
            break;
        }
    }
    ASSERT_NE(screen->pixels, before->pixels) << "the program did not start";

    // Suspended: the shell reads plain keys and runs a command.
    ASSERT_TRUE(x->send_keys(*window, {"ctrl+z"}));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(x->send_keys(*window, {"e", "c", "h", "o", "space", "4", "2", "space", "greater",
                                       "space", "s", "a", "i", "d", "Return"}));
    EXPECT_TRUE(wait_for(shell_said, "42", 10s)) << "the shell did not get the terminal";
    EXPECT_EQ(read_all(status), "") << "the program ended instead of stopping";

    // fg: the program's screen is drawn again, and Esc ends it.
    ASSERT_TRUE(x->send_keys(*window, {"f", "g", "Return"}));
    bool again = false;
    for (const auto deadline = std::chrono::steady_clock::now() + 10s;
         !again && std::chrono::steady_clock::now() < deadline;) {
        const std::optional<Screenshot> s = steady_screenshot(*x, *window, 10s);
        again = s && s->pixels == screen->pixels;
    }
    EXPECT_TRUE(again) << "the program's screen is not drawn again";
    ASSERT_TRUE(x->send_keys(*window, {"Escape"}));
    EXPECT_TRUE(wait_for(status, "status", 10s)) << "the program did not end";
    EXPECT_EQ(read_all(status), "status 0\n");
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(x->send_keys(*window, {"e", "x", "i", "t", "Return"}));
    EXPECT_EQ(xterm.wait(10s), 0);
#endif
}

INSTANTIATE_TEST_SUITE_P(Shells, ZoetixInXtermJobs, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "in_tmux" : "straight"; });

}  // namespace
}  // namespace zoetix::testing
