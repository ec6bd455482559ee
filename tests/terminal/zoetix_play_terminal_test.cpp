// zoetix --play FILE... in a real pseudo-terminal: the files played and the program gone with
// status 0 when they are done or at Esc, and a file that cannot be played named on standard
// error once the terminal is given back, with status 1.

#include <gtest/gtest.h>

#include <string>

#include "flicwriter/animation.h"
#include "flicwriter/file.h"
#include "pty_session.h"
#include "temp_dir.h"
#include "zoetix_program.h"

namespace term_test {
namespace {

// n frames of a 64x40 picture filled with colour k in frame k, at 20 ms a frame.
flicwriter::File short_file(int frames, bool fli) {
    std::vector<flicwriter::Picture> pictures;
    for (int k = 1; k <= frames; ++k) {
        flicwriter::Picture p;
        p.image = flicwriter::Image(fli ? 320 : 64, fli ? 200 : 40, static_cast<std::uint8_t>(k));
        p.palette[3 * k] = 63;
        pictures.push_back(std::move(p));
    }
    flicwriter::Mix mix;
    if (fli) {
        mix.type = flicwriter::kFli;
        mix.changes = flicwriter::Changes::delta_fli;
        mix.palette_chunk = flicwriter::kColor64;
    }
    return flicwriter::make_animation(pictures, mix, fli ? 1 : 20);
}

class PlayInTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!program_there()) GTEST_SKIP() << "no program at " << kProgram;
        fli_ = dir_.file("first anim.fli");
        flicwriter::save(flicwriter::write_file(short_file(5, true)), fli_.c_str());
        flc_ = dir_.file("Second.FLC");
        flicwriter::save(flicwriter::write_file(short_file(5, false)), flc_.c_str());
    }

    std::unique_ptr<PtySession> start(std::vector<std::string> args) {
        SessionOptions o;
        o.env = {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}};
        o.report_argument = false;
        o.stderr_on_terminal = true;
        args.insert(args.begin(), {kProgram, "--graphics=blocks", "--play"});
        return std::make_unique<PtySession>(args, o);
    }

    void expect_given_back(PtySession& s) {
        EXPECT_TRUE(same_settings(s.settings(), s.settings_at_start()));
        EXPECT_FALSE(s.term().alt_screen());
        EXPECT_TRUE(s.term().cursor_visible());
    }

    zoetix::testing::TempDir dir_;
    std::string fli_, flc_;
};

TEST_F(PlayInTerminal, OnceEachEndsByItselfWithStatus0) {
    auto s = start({"--once", fli_, flc_});
    EXPECT_EQ(s->wait_exit(), 0) << s->output();
    expect_given_back(*s);
    EXPECT_EQ(s->output().find("zoetix:"), std::string::npos) << s->output();
}

// A key ends the first file, which loops until then; Esc ends the second and the play.
TEST_F(PlayInTerminal, LoopingFilesEndOnAKeyEachAndEscEndsThePlay) {
    auto s = start({fli_, flc_, fli_});
    ASSERT_TRUE(s->show_until([&] { return s->term().alt_screen(); }));
    s->send("x");
    s->show_until([] { return false; }, std::chrono::milliseconds(300));
    s->send("\x1b");
    EXPECT_EQ(s->wait_exit(), 0) << s->output();
    expect_given_back(*s);
}

TEST_F(PlayInTerminal, AFileThatCannotBePlayedIsNamedOnStandardErrorWithStatus1) {
    const std::string gone = dir_.path() + "/gone.flc";
    auto s = start({"--once", gone, flc_});
    EXPECT_EQ(s->wait_exit(), 1);
    expect_given_back(*s);
    const std::string& out = s->output();
    const std::size_t line = out.find("zoetix: " + gone + ": Can't find file");
    ASSERT_NE(line, std::string::npos) << out;
    // Written after the alternate screen was left, so it stays on the terminal.
    EXPECT_GT(line, out.rfind("\x1b[?1049l")) << out;
}

}  // namespace
}  // namespace term_test
