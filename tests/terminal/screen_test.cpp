// The terminal backend inside a real GNU screen, itself in a pseudo-terminal whose far side
// is the fake terminal: a picture method forced there reaches the terminal outside whole,
// through screen's passthrough, and nothing the backend writes becomes the window's title
// or its status line (screen takes an APC string for the status).

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "driver_frame.h"
#include "pty_session.h"
#include "shell_command.h"
#include "temp_dir.h"

namespace term_test {
namespace {

constexpr int kCellWidth = 8, kCellHeight = 16;  // what the backend takes when not told

bool near(std::uint32_t a, std::uint32_t b) {
    for (int shift = 0; shift <= 16; shift += 8) {
        if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > 2) return false;
    }
    return true;
}

// What the terminal outside shows of the frame, as its decoded pictures give it; empty
// when every pixel is the frame's.
std::string difference(const FakeTerminal& t, const Frame& f, bool kitty) {
    if (kitty) return kitty_difference(t, f);
    if (t.sixel_count() == 0) return "no sixel image";
    const FakeTerminal::PixelArea a = t.sixel_area();
    // The driver's frames are blocks of 40x36 pixels: their middles, away from the edges
    // that scaling blurs.
    for (int y = 18; y < 200; y += 36) {
        for (int x = 20; x < 320; x += 40) {
            if (!near(t.sixel_pixel(a.x + x * a.width / 320, a.y + y * a.height / 200),
                      f.rgb(x, y))) {
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
            }
        }
    }
    return {};
}

class InScreen : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        screen_ = run("command -v screen");
        if (screen_.empty()) GTEST_SKIP() << "no screen: install the Debian package screen";
        dirs_ = dir_.path() + "/sockets";
        report_ = dir_.path() + "/report";
        config_ = dir_.path() + "/screenrc";
        name_ = "zx" + std::to_string(getpid());
        ASSERT_EQ(mkdir(dirs_.c_str(), 0700), 0);
        // The window's status (its hardstatus) on the last line, where the test reads it;
        // messages shown for no time, as they hold the window's output back meanwhile.
        std::ofstream(config_) << "deflogin off\nstartup_message off\nmsgwait 0\n"
                                  "msgminwait 0\nzombie kr\nhardstatus alwayslastline \"%h\"\n";
    }
    void TearDown() override {
        if (!name_.empty()) run(screen("-X quit") + " 2>/dev/null");
    }

    std::string screen(const std::string& args) const {
        return "SCREENDIR=" + shell_quoted(dirs_) + " " + screen_ + " -S " + name_ + " " + args;
    }

    // Shows screen's output until the driver's report has a new line beginning with
    // prefix; that line.
    std::optional<std::string> reported(PtySession& s, const std::string& prefix) {
        std::optional<std::string> found;
        s.show_until([&] {
            std::ifstream in(report_);
            std::size_t n = 0;
            for (std::string line; std::getline(in, line) && !in.eof(); ++n) {
                if (n < lines_read_) continue;
                lines_read_ = n + 1;
                if (line.rfind(prefix, 0) == 0) {
                    found = line;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    // The window's title as screen tells it, and its status as the last line shows it.
    std::string title() const { return run(screen("-Q title")); }
    static std::string status(const FakeTerminal& t) {
        std::string line = t.row_text(t.rows() - 1);
        return line.substr(0, line.find_last_not_of(' ') + 1);
    }

    zoetix::testing::TempDir dir_;
    std::string screen_, dirs_, report_, config_, name_;
    std::size_t lines_read_ = 0;
};

TEST_P(InScreen, APictureReachesTheTerminalOutsideAndTheTitleStaysAsItWas) {
    const std::string method = GetParam();
    const bool kitty = method == "kitty", automatic = method == "automatic";
    const std::string driver = std::string(TERMINAL_DRIVER) + " actions" +
                               (automatic ? "" : " --graphics=" + method) +
                               " --probe-timeout=500 3 3>" + shell_quoted(report_);
    // The title and status are set first; the driver starts once the test has seen them.
    const std::string command =
        "printf '\\033kbefore\\033\\\\\\033_status before\\033\\\\'; read go; exec " + driver;
    SessionOptions o;
    o.cols = 80;
    o.rows = 26;  // the window's 25 and the status line
    o.env = {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}, {"SCREENDIR", dirs_}};
    o.report_argument = false;
    PtySession s({screen_, "-S", name_, "-c", config_, "sh", "-c", command}, o);
    s.term().set_cell_size(kCellWidth, kCellHeight);
    ASSERT_TRUE(s.show_until([&] { return status(s.term()) == "status before"; }))
        << "status line: " << status(s.term());
    ASSERT_EQ(title(), "before");

    s.send("\r");
    ASSERT_TRUE(reported(s, "screen "));
    for (int frame = 0; frame < 2; ++frame) {
        s.send("g");
        const std::optional<std::string> line = reported(s, "frame ");
        ASSERT_TRUE(line);
        if (automatic) continue;  // blocks: screen draws them itself
        const Frame f = parse_frame(*line);
        std::string diff;
        ASSERT_TRUE(s.show_until([&] { return (diff = difference(s.term(), f, kitty)).empty(); }))
            << "frame " << frame << ": " << diff;
    }
    s.send("t");
    ASSERT_TRUE(reported(s, "screen "));
    s.send("\x11");
    ASSERT_TRUE(reported(s, "key 17"));
    // The window stays when the driver has ended (zombie), so that screen can be asked.
    ASSERT_TRUE(s.show_until([&] { return status(s.term()) == "status before"; }))
        << "status line: " << status(s.term());
    EXPECT_EQ(title(), "before");
    EXPECT_EQ(s.term().kitty_count() > 0, kitty);
    EXPECT_EQ(s.term().sixel_count() > 0, method == "sixel");
}

// Chosen, not forced, pictures are blocks under screen: it answers the attributes itself,
// without sixel, and the kitty graphics query is not sent at all.
INSTANTIATE_TEST_SUITE_P(Methods, InScreen, ::testing::Values("sixel", "kitty", "automatic"),
                         [](const auto& info) { return std::string(info.param); });

bool black(const Colour& c) {
    return c == Colour{Colour::Kind::ansi, 0} || c == Colour{Colour::Kind::rgb, 0, 0, 0, 0} ||
           c == Colour{Colour::Kind::indexed, 0} || c == Colour{Colour::Kind::indexed, 16};
}

// The first cell outside the area that is not black; empty when all are.
std::string margin_not_black(const FakeTerminal& t, int rows, int col, int row, int cols_wide,
                             int rows_high) {
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < t.cols(); ++x) {
            const bool inside = x >= col && x < col + cols_wide && y >= row && y < row + rows_high;
            if (!inside && !black(t.at(x, y).bg)) {
                return "cell " + std::to_string(x) + "," + std::to_string(y);
            }
        }
    }
    return {};
}

// screen clears to the terminal's own background, whatever colour the program clears with
// (its terminfo entry has no bce): the margins around the text screen and the picture are
// black all the same, in a window larger than both.
TEST_F(InScreen, TheMarginsAroundTheScreenAndThePictureAreBlack) {
    const std::string driver = std::string(TERMINAL_DRIVER) + " actions --graphics=blocks" +
                               " --probe-timeout=500 3 3>" + shell_quoted(report_);
    SessionOptions o;
    o.cols = 100;
    o.rows = 31;  // the window's 30 and the status line
    o.env = {{"TERM", "xterm-256color"}, {"COLORTERM", ""}, {"SCREENDIR", dirs_}};
    o.report_argument = false;
    PtySession s({screen_, "-S", name_, "-c", config_, "sh", "-c", "exec " + driver}, o);
    ASSERT_TRUE(reported(s, "screen "));
    std::string diff;
    EXPECT_TRUE(s.show_until([&] {
        return (diff = margin_not_black(s.term(), 30, 10, 2, 80, 25)).empty();
    })) << "around the text screen: "
        << diff;
    s.send("g");
    ASSERT_TRUE(reported(s, "frame "));
    // The picture: 4:3 in the 100x30 cells of 8x16 pixels the backend takes here.
    EXPECT_TRUE(s.show_until([&] {
        return (diff = margin_not_black(s.term(), 30, 10, 0, 80, 30)).empty();
    })) << "around the picture: "
        << diff;
    s.send("\x11");
    ASSERT_TRUE(reported(s, "key 17"));
}

}  // namespace
}  // namespace term_test
