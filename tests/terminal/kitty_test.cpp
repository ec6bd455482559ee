// The program in a real kitty under a private X server: chords typed into it neither quit nor
// change the screen, each way out gives its status and leaves the terminal as it was (its
// keyboard mode popped), and an FLI played once is shown through the kitty graphics
// protocol, frame by frame, with nothing of it left afterwards.
// Screenshots are kept in kitty-screenshots/ of the test's directory.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "flicwriter/animation.h"
#include "kitty_session.h"

namespace zoetix::testing {
namespace {

using namespace std::chrono_literals;

constexpr int kFrames = 4;
const std::string kShots = "kitty-screenshots";

// Frame k shows four quarters, each of a colour of its own (6-bit DAC values).
constexpr std::uint8_t kDac[kFrames][4][3] = {
    {{63, 0, 0}, {0, 63, 0}, {0, 0, 63}, {63, 63, 0}},
    {{0, 63, 63}, {63, 0, 63}, {63, 32, 0}, {32, 0, 63}},
    {{63, 63, 63}, {20, 40, 0}, {0, 20, 40}, {40, 0, 20}},
    {{63, 16, 16}, {16, 63, 16}, {16, 16, 63}, {48, 48, 16}},
};

std::uint32_t quarter_colour(int frame, int quarter) {
    auto widen = [](std::uint32_t v) { return (v << 2) | (v >> 4); };
    const std::uint8_t* c = kDac[frame][quarter];
    return widen(c[0]) << 16 | widen(c[1]) << 8 | widen(c[2]);
}

flicwriter::File quarters_animation(int frames) {
    std::vector<flicwriter::Picture> pictures;
    for (int k = 0; k < frames; ++k) {
        flicwriter::Picture p;
        p.image = flicwriter::Image(320, 200);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                const int quarter = (x >= 160 ? 1 : 0) + (y >= 100 ? 2 : 0);
                p.image.at(x, y) = static_cast<std::uint8_t>(1 + 4 * k + quarter);
            }
        }
        for (int j = 0; j < kFrames; ++j) {
            for (int q = 0; q < 4; ++q) {
                for (int c = 0; c < 3; ++c) p.palette[3 * (1 + 4 * j + q) + c] = kDac[j][q][c];
            }
        }
        pictures.push_back(p);
    }
    flicwriter::Mix mix;
    mix.type = flicwriter::kFli;
    mix.changes = flicwriter::Changes::delta_fli;
    mix.palette_chunk = flicwriter::kColor64;
    return flicwriter::make_animation(pictures, mix, 21);  // 21 jiffies: 300 ms a frame
}

bool close_to(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)) >
            4) {
            return false;
        }
    }
    return true;
}

// The frame a screenshot shows, or -1: the picture is scaled into the window, so its box
// is what is not black, and each quarter's middle must have the frame's colour.
int frame_shown(const Screenshot& s) {
    int x0 = s.width, y0 = s.height, x1 = -1, y1 = -1;
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            if (s.at(x, y) == 0) continue;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }
    // Scaled up to most of the window, not a few cells of it.
    if (x1 - x0 < s.width / 2 || y1 - y0 < s.height / 2) return -1;
    for (int k = 0; k < kFrames; ++k) {
        bool all = true;
        for (int q = 0; q < 4 && all; ++q) {
            const int x = x0 + (x1 - x0) * (q % 2 == 0 ? 1 : 3) / 4;
            const int y = y0 + (y1 - y0) * (q < 2 ? 1 : 3) / 4;
            all = close_to(s.at(x, y), quarter_colour(k, q));
        }
        if (all) return k;
    }
    return -1;
}

// A way out of the program: keys that must change nothing, then the keys that end it.
struct WayOut {
    const char* name;
    std::vector<std::string> before;  // to a place where the chords would show a change
    std::vector<std::string> chords;
    std::vector<std::string> ending;
    int status;
};

void PrintTo(const WayOut& way, std::ostream* os) {
    *os << way.name;
}

class ZoetixInKitty : public KittyTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(ZoetixInKitty, ChordsChangeNothingAndEachWayOutGivesTheTerminalBack) {
    const WayOut& way = GetParam();
    // Three pages of names, so that a page change shows; one directory for the chooser.
    const std::vector<std::uint8_t> fli = flicwriter::write_file(quarters_animation(1));
    for (int i = 0; i < 40; ++i) {
        const std::string name = "F" + std::to_string(100 + i) + ".FLI";
        ASSERT_TRUE(flicwriter::save(fli, dir_.file("films/" + name).c_str()));
    }
    dir_.dir("films/SUB");
    const std::string status = dir_.path() + "/status", after = dir_.path() + "/after";
    const std::string script =
        "stty -echo; printf '\\033[1;33mthe shell was here\\033[0m\\n'; trap : INT QUIT; "
        "read go; " +
        std::string(ZOETIX_PROGRAM) + " '" + dir_.path() + "/films'; " +
        status_then_two_bytes(status, after);
    auto kitty = start_kitty(script);
    if (!kitty) GTEST_SKIP() << why_;
    mkdir(kShots.c_str(), 0755);
    const std::string prefix = kShots + "/" + way.name + "-";
    const std::optional<Screenshot> shell = kitty->first_screen();
    ASSERT_TRUE(shell);
    save_ppm(*shell, prefix + "1-shell.ppm");

    ASSERT_TRUE(kitty->send_keys({"Return"}));
    std::this_thread::sleep_for(300ms);
    if (!way.before.empty()) {
        ASSERT_TRUE(kitty->send_keys(way.before));
    }
    const std::optional<Screenshot> screen = kitty->drawn_screen(*shell);
    ASSERT_TRUE(screen);
    save_ppm(*screen, prefix + "2-program.ppm");
    ASSERT_NE(screen->pixels, shell->pixels) << "the program did not start";

    if (!way.chords.empty()) {
        ASSERT_TRUE(kitty->send_keys(way.chords));
        const std::optional<Screenshot> unchanged = kitty->steady_screenshot();
        ASSERT_TRUE(unchanged);
        save_ppm(*unchanged, prefix + "3-after-chords.ppm");
        EXPECT_EQ(read_all(status), "") << "a chord ended the program";
        EXPECT_EQ(unchanged->pixels, screen->pixels) << "a chord changed the screen";
    }

    ASSERT_TRUE(kitty->send_keys(way.ending));
    ASSERT_TRUE(wait_for(status, "status", 5s)) << "the program did not end";
    EXPECT_EQ(read_all(status), "status " + std::to_string(way.status) + "\n");
    const std::optional<Screenshot> shell_after = kitty->steady_screenshot();
    ASSERT_TRUE(shell_after);
    save_ppm(*shell_after, prefix + "4-shell-after.ppm");
    EXPECT_EQ(shell_after->pixels, shell->pixels) << "the shell's screen is not as before";

    // The keyboard mode is popped: the shell reads Alt+D as ESC d, not as a key report.
    ASSERT_TRUE(kitty->send_keys({"alt+d"}));
    ASSERT_TRUE(wait_for(after, "d", 5s));
    EXPECT_EQ(read_all(after),
              "\x1b"
              "d");
    EXPECT_EQ(kitty->process().wait(10s), 0);
}

const std::vector<std::string> kChords = {
    "alt+d",      "alt+k",     "alt+o",     "alt+t",     "alt+u",      "alt+x",
    "ctrl+Right", "ctrl+Left", "ctrl+Home", "ctrl+End",  "ctrl+Prior", "ctrl+Next",
    "ctrl+Up",    "ctrl+Down", "alt+Left",  "alt+Right", "alt+Up",     "alt+Down",
    "shift+F1",   "ctrl+F1",   "alt+F1",    "shift+F2",
};

// In the chooser: Alt-Q is no Ctrl-Q, Alt-Enter no Enter, Ctrl-Down no Down.
const std::vector<std::string> kChooserChords = {
    "alt+q",    "alt+Return", "ctrl+Down", "ctrl+Next",
    "alt+Down", "alt+Next",   "shift+F1",  "alt+Escape",
};

INSTANTIATE_TEST_SUITE_P(
    WaysOut, ZoetixInKitty,
    ::testing::Values(WayOut{"esc", {"Right", "Down", "Down"}, kChords, {"Escape"}, 0},
                      WayOut{"ctrl_q_in_chooser", {"d"}, kChooserChords, {"ctrl+q"}, 1},
                      WayOut{"ctrl_c", {"Down"}, {}, {"ctrl+c"}, 130},
                      WayOut{"ctrl_backslash", {"Down"}, {}, {"ctrl+backslash"}, 131}),
    [](const auto& info) { return std::string(info.param.name); });

// The keyboard protocol's pushes and pops in what a program wrote, in order.
std::string keyboard_modes(const std::string& out) {
    std::string modes;
    for (std::size_t at = out.find("\x1b["); at != std::string::npos;
         at = out.find("\x1b[", at + 1)) {
        if (out.compare(at, 5, "\x1b[>1u") == 0) modes += " push";
        if (out.compare(at, 4, "\x1b[<u") == 0) modes += " pop";
        if (out.compare(at, 4, "\x1b[?u") == 0) modes += " query";
    }
    return modes;
}

// Types "r FILE" into the shell, then Alt+D, which the shell must read as ESC d.
void expect_plain_bytes(KittySession& kitty, const std::string& file) {
    ASSERT_TRUE(kitty.send_keys({"r", "space", file.substr(file.size() - 1), "Return"}));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(kitty.send_keys({"alt+d"}));
    ASSERT_TRUE(wait_for(file, "d", 5s)) << "the shell did not get the terminal";
    EXPECT_EQ(read_all(file),
              "\x1b"
              "d")
        << "the keyboard mode was left on for the shell";
}

class ZoetixInKittyJobs : public KittyTest {};

TEST_F(ZoetixInKittyJobs, CtrlZGivesTheShellPlainKeysAndFgTakesTheTerminalAgain) {
    if (std::system("command -v bash >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "no bash: install the Debian package bash";
    }
    ASSERT_TRUE(flicwriter::save(flicwriter::write_file(quarters_animation(1)),
                                 dir_.file("films/ONE.FLI").c_str()));
    const std::string out_log = dir_.path() + "/out.log", status = dir_.path() + "/status";
    // An interactive shell with job control in the test's directory; z runs the program (as
    // a job of its own, with its status recorded at its end), r FILE reads two bytes raw.
    const std::string run =
        dir_.file("z.sh", std::string(ZOETIX_PROGRAM) + " '" + dir_.path() +
                              "/films'; echo \"status $?\" >'" + status + "'\n");
    const std::string rc =
        dir_.file("rc", "unset HISTFILE; PS1='$ '; cd '" + dir_.path() + "'; alias z=\"sh '" + run +
                            "'\"; r() { stty raw -echo; dd bs=1 count=2 "
                            "of=\"$1\" 2>/dev/null; stty sane; }\n");
    const std::string script =
        "exec script -q -O '" + out_log + "' -c \"bash --noprofile --rcfile '" + rc + "' -i\"";
    auto kitty = start_kitty(script);
    if (!kitty) GTEST_SKIP() << why_;
    mkdir(kShots.c_str(), 0755);
    const std::optional<Screenshot> shell = kitty->first_screen();
    ASSERT_TRUE(shell);
    ASSERT_TRUE(kitty->send_keys({"z", "Return"}));
    std::this_thread::sleep_for(300ms);
    const std::optional<Screenshot> screen = kitty->drawn_screen(*shell);
    ASSERT_TRUE(screen);
    save_ppm(*screen, kShots + "/jobs-1-program.ppm");

    // Suspended, the program gives the shell the terminal with the keyboard mode popped.
    ASSERT_TRUE(kitty->send_keys({"ctrl+z"}));
    std::this_thread::sleep_for(300ms);
    expect_plain_bytes(*kitty, dir_.path() + "/1");

    ASSERT_TRUE(kitty->send_keys({"f", "g", "Return"}));
    std::this_thread::sleep_for(300ms);
    const std::optional<Screenshot> again = kitty->steady_screenshot();
    ASSERT_TRUE(again);
    save_ppm(*again, kShots + "/jobs-2-program-again.ppm");
    EXPECT_EQ(again->pixels, screen->pixels) << "the program's screen is not drawn again";
    // Alt+D and the chords are still keys of their own, and Esc ends it.
    ASSERT_TRUE(kitty->send_keys({"alt+d", "ctrl+Right", "shift+F1"}));
    const std::optional<Screenshot> unchanged = kitty->steady_screenshot();
    ASSERT_TRUE(unchanged);
    EXPECT_EQ(unchanged->pixels, screen->pixels) << "a chord changed the screen";
    EXPECT_EQ(read_all(status), "") << "a chord ended the program";
    ASSERT_TRUE(kitty->send_keys({"Escape"}));
    ASSERT_TRUE(wait_for(status, "status", 5s)) << "the program did not end";
    EXPECT_EQ(read_all(status), "status 0\n");
    expect_plain_bytes(*kitty, dir_.path() + "/2");

    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(kitty->send_keys({"e", "x", "i", "t", "Return"}));
    const std::optional<int> ended = kitty->process().wait(10s);
    if (!ended) save_ppm(*kitty->screenshot(), kShots + "/jobs-5-not-ended.ppm");
    EXPECT_EQ(ended, 0);
    // The mode was pushed on each taking of the terminal and popped on each giving back.
    EXPECT_EQ(keyboard_modes(read_all(out_log)), " query push pop push pop");
}

// At kitty's font sizes: cells of whole pixels, and of sizes that do not divide the picture.
class ZoetixInKittyPictures : public KittyTest,
                              public ::testing::WithParamInterface<const char*> {};

TEST_P(ZoetixInKittyPictures, PlaysAnFliOnceThroughTheKittyProtocolAndLeavesNoImage) {
    ASSERT_TRUE(flicwriter::save(flicwriter::write_file(quarters_animation(kFrames)),
                                 dir_.file("films/ONCE.FLI").c_str()));
    const std::string out_log = dir_.path() + "/out.log", status = dir_.path() + "/status",
                      after = dir_.path() + "/after";
    // script(1) in between records what the program wrote.
    const std::string script =
        "stty -echo; printf '\\033[1;33mthe shell was here\\033[0m\\n'; read go; "
        "script -q -e -O '" +
        out_log + "' -c \"" + ZOETIX_PROGRAM + " '" + dir_.path() + "/films'\"; " +
        status_then_two_bytes(status, after);
    auto kitty = start_kitty(script, {std::string("font_size=") + GetParam()});
    if (!kitty) GTEST_SKIP() << why_;
    mkdir(kShots.c_str(), 0755);
    const std::optional<Screenshot> shell = kitty->first_screen();
    ASSERT_TRUE(shell);
    save_ppm(*shell, kShots + "/play-" + std::string(GetParam()) + "-1-shell.ppm");

    ASSERT_TRUE(kitty->send_keys({"Return"}));
    std::this_thread::sleep_for(300ms);
    const std::optional<Screenshot> main_screen = kitty->drawn_screen(*shell);
    ASSERT_TRUE(main_screen);
    save_ppm(*main_screen, kShots + "/play-" + std::string(GetParam()) + "-2-main-screen.ppm");
    ASSERT_NE(main_screen->pixels, shell->pixels) << "the program did not start";

    // O plays the file under the cursor once; every frame shows in turn.
    ASSERT_TRUE(kitty->send_keys({"o"}));
    std::set<int> seen;
    int shown = -1;
    for (const auto deadline = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < deadline;) {
        std::optional<Screenshot> s = kitty->screenshot();
        if (!s) continue;
        const int now = frame_shown(*s);
        if (now >= 0 && seen.insert(now).second) {
            save_ppm(*s, kShots + "/play-" + std::string(GetParam()) + "-3-frame-" +
                             std::to_string(now + 1) + ".ppm");
        }
        if (shown >= 0 && now < 0 && s->pixels == main_screen->pixels) break;  // it has ended
        if (now >= 0) shown = now;
        std::this_thread::sleep_for(20ms);
    }
    // The last frame stands only until the main screen is drawn: too short for a screenshot.
    for (int k = 0; k + 1 < kFrames; ++k) EXPECT_EQ(seen.count(k), 1u) << "frame " << k + 1;

    const std::optional<Screenshot> after_play = kitty->steady_screenshot();
    ASSERT_TRUE(after_play);
    save_ppm(*after_play,
             kShots + "/play-" + std::string(GetParam()) + "-4-main-screen-after-play.ppm");
    EXPECT_EQ(after_play->pixels, main_screen->pixels) << "the main screen is not as before";

    ASSERT_TRUE(kitty->send_keys({"Escape"}));
    ASSERT_TRUE(wait_for(status, "status", 5s)) << "the program did not end";
    EXPECT_EQ(read_all(status), "status 0\n");
    const std::optional<Screenshot> shell_after = kitty->steady_screenshot();
    ASSERT_TRUE(shell_after);
    save_ppm(*shell_after, kShots + "/play-" + std::string(GetParam()) + "-5-shell-after.ppm");
    EXPECT_EQ(shell_after->pixels, shell->pixels) << "the shell's screen is not as before";

    // The pictures went as the kitty protocol's, and were deleted at the end.
    const std::string out = read_all(out_log);
    EXPECT_NE(out.find("\x1b_Ga=T,f=24,s=320,v=200"), std::string::npos) << "no kitty picture";
    EXPECT_NE(out.find("\x1b_Ga=d"), std::string::npos) << "the picture was not deleted";
    ASSERT_TRUE(kitty->send_keys({"Return", "Return"}));
    EXPECT_EQ(kitty->process().wait(10s), 0);
}

INSTANTIATE_TEST_SUITE_P(FontSizes, ZoetixInKittyPictures, ::testing::Values("10", "13.5"),
                         [](const auto& info) {
                             return std::string("font_") + (info.index == 0 ? "10" : "13_5");
                         });

class ZoetixInKittyLightTheme : public KittyTest {};

// A light theme in a window larger than the screen: the margins around the 80x25 screen and
// around the picture are black as on the PC, and Ctrl-C in the middle of a play gives the
// shell back its own screen and colours with no image left on it.
TEST_F(ZoetixInKittyLightTheme, MarginsAreBlackAndCtrlCInAPlayLeavesNoImage) {
    ASSERT_TRUE(flicwriter::save(flicwriter::write_file(quarters_animation(kFrames)),
                                 dir_.file("films/ONCE.FLI").c_str()));
    const std::string status = dir_.path() + "/status", after = dir_.path() + "/after";
    const std::string script = "stty -echo; printf 'the shell was here\\n'; trap : INT; read go; " +
                               std::string(ZOETIX_PROGRAM) + " '" + dir_.path() + "/films'; " +
                               status_then_two_bytes(status, after);
    auto kitty = start_kitty(script, {"background=#ffffff", "foreground=#000000",
                                      "initial_window_width=100c", "initial_window_height=31c"});
    if (!kitty) GTEST_SKIP() << why_;
    mkdir(kShots.c_str(), 0755);
    const std::optional<Screenshot> shell = kitty->first_screen();
    ASSERT_TRUE(shell);
    save_ppm(*shell, kShots + "/light-1-shell.ppm");
    ASSERT_EQ(shell->at(shell->width - 1, shell->height - 1), 0xFFFFFFu) << "not a light theme";

    ASSERT_TRUE(kitty->send_keys({"Return"}));
    std::this_thread::sleep_for(300ms);
    const std::optional<Screenshot> main_screen = kitty->drawn_screen(*shell);
    ASSERT_TRUE(main_screen);
    save_ppm(*main_screen, kShots + "/light-2-main-screen.ppm");
    // Ten columns and three rows of margin on each side: the corners are in them.
    const int w = main_screen->width, h = main_screen->height;
    for (auto [cx, cy] : {std::pair{2, 2}, {w - 3, 2}, {2, h - 3}, {w - 3, h - 3}}) {
        EXPECT_EQ(main_screen->at(cx, cy), 0u) << "the margin at " << cx << "," << cy;
    }

    ASSERT_TRUE(kitty->send_keys({"o"}));
    bool seen = false;
    for (const auto deadline = std::chrono::steady_clock::now() + 5s;
         !seen && std::chrono::steady_clock::now() < deadline;) {
        std::optional<Screenshot> s = kitty->screenshot();
        seen = s && frame_shown(*s) >= 0;
        if (seen) {
            save_ppm(*s, kShots + "/light-3-frame.ppm");
            EXPECT_EQ(s->at(2, 2), 0u) << "the margin around the picture is not black";
            EXPECT_EQ(s->at(w - 3, h - 3), 0u) << "the margin around the picture is not black";
        }
    }
    ASSERT_TRUE(seen) << "no frame shown";
    ASSERT_TRUE(kitty->send_keys({"ctrl+c"}));
    ASSERT_TRUE(wait_for(status, "status", 5s)) << "the program did not end";
    EXPECT_EQ(read_all(status), "status 130\n");
    const std::optional<Screenshot> shell_after = kitty->steady_screenshot();
    ASSERT_TRUE(shell_after);
    save_ppm(*shell_after, kShots + "/light-4-shell-after.ppm");
    EXPECT_EQ(shell_after->pixels, shell->pixels) << "the shell's screen is not as before";
    ASSERT_TRUE(kitty->send_keys({"Return", "Return"}));
    EXPECT_EQ(kitty->process().wait(10s), 0);
}

class ZoetixInKittyResized : public KittyTest {};

// Started in a window too small for the screen, then enlarged: the screen is drawn as in a
// window of that size from the start, and a play fills it.
TEST_F(ZoetixInKittyResized, ASmallWindowEnlargedShowsTheScreenAsIfStartedAtThatSize) {
    ASSERT_TRUE(flicwriter::save(flicwriter::write_file(quarters_animation(kFrames)),
                                 dir_.file("films/ONCE.FLI").c_str()));
    const std::string status = dir_.path() + "/status";
    const std::string script = std::string(ZOETIX_PROGRAM) + " '" + dir_.path() +
                               "/films'; echo \"status $?\" >'" + status + "'";
    mkdir(kShots.c_str(), 0755);

    std::optional<Screenshot> wanted;
    {
        auto kitty = start_kitty(script, {"initial_window_width=90c", "initial_window_height=28c"});
        if (!kitty) GTEST_SKIP() << why_;
        wanted = kitty->first_screen();
        ASSERT_TRUE(wanted);
        save_ppm(*wanted, kShots + "/resized-1-at-that-size.ppm");
        ASSERT_TRUE(kitty->send_keys({"Escape"}));
        ASSERT_TRUE(wait_for(status, "status 0", 5s));
        EXPECT_EQ(kitty->process().wait(10s), 0);
    }
    std::remove(status.c_str());

    auto kitty = start_kitty(script, {"initial_window_width=60c", "initial_window_height=20c"});
    if (!kitty) GTEST_SKIP() << why_;
    const std::optional<Screenshot> small = kitty->first_screen();
    ASSERT_TRUE(small);
    save_ppm(*small, kShots + "/resized-2-too-small.ppm");
    ASSERT_LT(small->width, wanted->width);
    ASSERT_TRUE(kitty->resize(wanted->width, wanted->height));
    std::this_thread::sleep_for(300ms);
    const std::optional<Screenshot> enlarged = kitty->steady_screenshot();
    ASSERT_TRUE(enlarged);
    save_ppm(*enlarged, kShots + "/resized-3-enlarged.ppm");
    ASSERT_EQ(enlarged->width, wanted->width);
    EXPECT_EQ(enlarged->pixels, wanted->pixels) << "not the screen of a window of that size";

    // O plays once: a frame fills the window, then the main screen is back as it was.
    ASSERT_TRUE(kitty->send_keys({"o"}));
    bool seen = false, back = false;
    for (const auto deadline = std::chrono::steady_clock::now() + 10s;
         !back && std::chrono::steady_clock::now() < deadline;) {
        std::optional<Screenshot> s = kitty->screenshot();
        if (!s) continue;
        if (!seen && frame_shown(*s) >= 0) {
            seen = true;
            save_ppm(*s, kShots + "/resized-4-frame.ppm");
        }
        back = seen && s->pixels == wanted->pixels;
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(seen) << "no frame filled the window";
    EXPECT_TRUE(back) << "the main screen is not as before";
    ASSERT_TRUE(kitty->send_keys({"Escape"}));
    ASSERT_TRUE(wait_for(status, "status 0", 5s));
    EXPECT_EQ(kitty->process().wait(10s), 0);
}

}  // namespace
}  // namespace zoetix::testing
