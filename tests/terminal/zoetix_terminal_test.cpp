// The program itself in a real pseudo-terminal: whichever way it ends, the terminal is left
// with the settings, screen and cursor it had.

#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

#include "pty_session.h"
#include "temp_dir.h"

namespace term_test {
namespace {

#ifdef ZOETIX_PROGRAM
const std::string kProgram = ZOETIX_PROGRAM;
#else
const std::string kProgram = std::string(ZOETIX_BINARY_DIR) + "/zoetix";
#endif

class ZoetixInTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        struct stat st {};
        if (stat(kProgram.c_str(), &st) != 0) GTEST_SKIP() << "no program at " << kProgram;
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
    EXPECT_NE(s.term().row_text(0).find("zoetix: "), std::string::npos) << s.term().row_text(0);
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

}  // namespace
}  // namespace term_test
