// The program itself in a real pseudo-terminal: whichever way it ends, the terminal is left
// with the settings, screen and cursor it had.

#include <signal.h>

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "flicwriter/animation.h"
#include "pty_session.h"
#include "temp_dir.h"
#include "zoetix_program.h"

namespace term_test {
namespace {

class ZoetixInTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!program_there()) GTEST_SKIP() << "no program at " << kProgram;
    }

    std::unique_ptr<PtySession> start(const std::string& dir, bool ignore_hangup = false,
                                      const TerminalAnswers& answers = {}) {
        SessionOptions o;
        o.env = {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}};
        o.report_argument = false;
        o.ignore_hangup = ignore_hangup;
        o.answers = answers;
        return std::make_unique<PtySession>(std::vector<std::string>{kProgram, dir}, o);
    }

    bool shows(PtySession& s, int row, const std::string& text) {
        return s.show_until([&] { return s.term().row_text(row).find(text) != std::string::npos; });
    }

    void expect_given_back(PtySession& s) {
        EXPECT_TRUE(same_settings(s.settings(), s.settings_at_start()));
        EXPECT_FALSE(s.term().alt_screen());
        EXPECT_TRUE(s.term().cursor_visible());
    }

    zoetix::testing::TempDir dir_;
};

TEST_F(ZoetixInTerminal, EscOnTheMainScreenEndsWithStatus0AndTheTerminalAsItWas) {
    dir_.file("ANIM.FLI");
    auto s = start(dir_.path());
    ASSERT_TRUE(shows(*s, 0, "ANIM.FLI")) << s->term().row_text(0);
    s->send("\x1b");
    EXPECT_EQ(s->wait_exit(), 0);
    expect_given_back(*s);
}

// A terminal that cannot move its cursor cannot show the screens: the program refuses it in
// one line and with status 2, as it refuses a pipe, and leaves it untouched.
TEST_F(ZoetixInTerminal, DumbTerminalIsRefusedInOneLineWithStatus2) {
    dir_.file("ANIM.FLI");
    SessionOptions o;
    o.env = {{"TERM", "dumb"}, {"COLORTERM", ""}};
    o.report_argument = false;
    o.stderr_on_terminal = true;
    PtySession s({kProgram, dir_.path()}, o);
    EXPECT_EQ(s.wait_exit(), 2);
    EXPECT_EQ(s.output().find('\x1b'), std::string::npos) << "escape sequences written";
    EXPECT_FALSE(s.term().alt_screen());
    EXPECT_NE(s.output().find("zoetix: a dumb terminal cannot place the cursor"), std::string::npos)
        << s.output();
    EXPECT_EQ(s.output().find('\n'), s.output().size() - 1) << s.output();
    EXPECT_EQ(s.output().back(), '\n');
    EXPECT_TRUE(same_settings(s.settings(), s.settings_at_start()));
}

TEST_F(ZoetixInTerminal, CtrlQInTheChooserEndsWithStatus1AndTheTerminalAsItWas) {
    dir_.dir("SUB");
    auto s = start(dir_.path());
    ASSERT_TRUE(shows(*s, 24, "Use Arrows/Enter")) << s->term().row_text(24);
    s->send("\x11");
    EXPECT_EQ(s->wait_exit(), 1);
    expect_given_back(*s);
}

TEST_F(ZoetixInTerminal, SigtermEndsWithStatus143AndTheTerminalAsItWas) {
    dir_.file("ANIM.FLI");
    auto s = start(dir_.path());
    ASSERT_TRUE(shows(*s, 0, "ANIM.FLI"));
    kill(s->pid(), SIGTERM);
    EXPECT_EQ(s->wait_exit(), 128 + SIGTERM);
    expect_given_back(*s);
}

TEST_F(ZoetixInTerminal, HangupWhileTheTerminalIsAskedWhatItCanShowEndsWithStatus129) {
    dir_.file("ANIM.FLI");
    TerminalAnswers silent;
    silent.da1.clear();  // no answer: the program is still waiting when it hangs up
    auto s = start(dir_.path(), true, silent);
    ASSERT_TRUE(s->show_until([&] { return s->output().find("\x1b[c") != std::string::npos; }));
    s->hang_up();
    EXPECT_EQ(s->wait_exit(), 128 + SIGHUP);
}

// Alt-D (ESC d in one read) and Ctrl-Right are keys of their own, which the main screen
// ignores: neither quits nor changes the page; Right after them does.
TEST_F(ZoetixInTerminal, AltAndCtrlChordsAreIgnoredOnTheMainScreen) {
    for (int i = 0; i < 40; ++i) dir_.file("ANIM" + std::to_string(10 + i) + ".FLI");
    auto s = start(dir_.path());
    ASSERT_TRUE(shows(*s, 0, "ANIM10.FLI"));
    s->send(
        "\x1b"
        "d");
    s->send("\x1b[1;5C");
    s->send("\x1b[1;3C");
    s->send("\x1b[C");
    EXPECT_TRUE(shows(*s, 0, "Current: 2")) << s->term().row_text(0);
    EXPECT_FALSE(s->wait_exit(std::chrono::milliseconds(0)).has_value());
    s->send("\x1b");
    EXPECT_EQ(s->wait_exit(), 0);
    expect_given_back(*s);
}

// The PC's keyboard buffer holds 15 keys: what is typed beyond them is dropped with a beep, so
// an Esc typed after a flood of keys takes effect at once, not after every key of the flood.
TEST_F(ZoetixInTerminal, AnEscTypedAfter200KBOfKeysEndsTheProgram) {
    // Animations of two frames: each play in the flood decodes a frame before the next key
    // ends it.
    std::vector<flicwriter::Picture> pictures(2);
    for (int k = 0; k < 2; ++k) {
        pictures[k].image = flicwriter::Image(320, 200);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) pictures[k].image.at(x, y) = (x / 8 + y / 8 + k) % 16;
        }
        for (int i = 0; i < 256 * 3; ++i) pictures[k].palette[i] = (i * 7) % 64;
    }
    const auto bytes =
        flicwriter::write_file(flicwriter::make_animation(pictures, flicwriter::Mix{}, 50));
    for (int i = 0; i < 40; ++i) {
        const std::string name = "ANIM" + std::to_string(10 + i) + ".FLC";
        ASSERT_TRUE(flicwriter::save(bytes, dir_.file(name).c_str()));
    }
    auto s = start(dir_.path());
    ASSERT_TRUE(shows(*s, 0, "ANIM10.FLC"));
    // Keys that move the cursor, change pages and play, and keys the main screen ignores.
    const std::vector<std::string> keys = {"\x1b[A", "\x1b[B",  "\x1b[C",  "\x1b[D", "\x1b[H",
                                           "\x1b[F", "\x1b[5~", "\x1b[6~", "1",      "2",
                                           "x",      "h",       "\r",      "o"};
    std::mt19937 rng(14);
    std::string flood;
    while (flood.size() < 200 * 1024) flood += keys[rng() % keys.size()];
    s->send(flood);
    // Once the program has read all of it (twice nothing left, to let the pty catch up).
    int idle = 0;
    ASSERT_TRUE(s->show_until([&] {
        idle = s->unread_input() == 0 ? idle + 1 : 0;
        return idle >= 3;
    }));
    const int flood_bells = s->term().bells();
    // The 15 keys kept may still be waiting, and an Esc that finds the buffer full is dropped
    // as on the PC (or ends a play the kept keys started): as a user would, press it again.
    std::optional<int> status;
    for (int tries = 0; tries < 20 && !status; ++tries) {
        s->send("\x1b");
        status = s->wait_exit(std::chrono::milliseconds(500));
    }
    EXPECT_EQ(status, 0);
    expect_given_back(*s);
    EXPECT_GE(flood_bells, 1) << "the keys dropped are heard";
    EXPECT_LE(flood_bells, 5) << "one beep for a burst, not one for every key";
}

}  // namespace
}  // namespace term_test
