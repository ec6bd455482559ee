// Mode 0x13 in a real pseudo-terminal: the picture method the terminal's answers choose,
// each picture decoded back to pixels and compared with the framebuffer, and the text
// screen drawn again afterwards.

#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "driver_frame.h"
#include "platform/backend.h"
#include "pty_session.h"
#include "screen_model.h"

namespace term_test {
namespace {

constexpr int kCellWidth = 10, kCellHeight = 20;

bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift = 0; shift <= 16; shift += 8) {
        if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > tolerance) return false;
    }
    return true;
}

// Empty when every pixel of the sixel pictures in area a is within 2 of the frame's, scaled
// to the area; else the first that is not.
std::string sixel_difference(const FakeTerminal& t, const FakeTerminal::PixelArea& a,
                             const Frame& f) {
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const std::uint32_t want = f.rgb(x * 320 / a.width, y * 200 / a.height);
            if (!near(t.sixel_pixel(a.x + x, a.y + y), want, 2)) {
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
            }
        }
    }
    return {};
}

std::uint32_t rgb_of(const Colour& c) {
    return std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b;
}

// The driver's frames are blocks of 40x36 pixels; these are the points well inside them.
template <typename F>
void for_block_middles(F f) {
    for (int by = 0; by < 5; ++by) {
        for (int bx = 0; bx < 8; ++bx) f(bx * 40 + 20, by * 36 + 18);
    }
}

// What the picture fills, checked for the 4:3 shape of a monitor within a cell.
void expect_four_by_three(int width, int height, int cell, const char* what) {
    EXPECT_LE(std::abs(width * 3 - height * 4), 4 * cell) << what << " " << width << "x" << height;
}

// The sixel pictures as the screen's pixels show them, all of them together: after the
// first, only what changed is sent.
std::string sixel_difference(const FakeTerminal& t, const Frame& f) {
    if (t.sixel_count() == 0) return "no sixel image";
    const FakeTerminal::PixelArea a = t.sixel_area();
    if (a.x + a.width > t.cols() * kCellWidth || a.y + a.height > (t.rows() - 1) * kCellHeight) {
        return "too large";
    }
    std::string diff;
    for_block_middles([&](int x, int y) {
        const std::uint32_t shown =
            t.sixel_pixel(a.x + x * a.width / 320, a.y + y * a.height / 200);
        if (diff.empty() && !near(shown, f.rgb(x, y), 2)) diff = "pixel " + std::to_string(x);
    });
    return diff;
}

// A terminal of 80x25 cells of kCellWidth x kCellHeight pixels, in 24-bit colour, that
// answers it has sixel graphics.
SessionOptions sixel_terminal() {
    SessionOptions o;
    o.env = {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}};
    o.pixel_width = 80 * kCellWidth;
    o.pixel_height = 25 * kCellHeight;
    o.answers.da1 = "\x1b[?62;4;22c";
    return o;
}

// The next report that begins with prefix; nullopt when none comes.
std::optional<std::string> next_report(PtySession& s, const std::string& prefix) {
    std::optional<std::string> line;
    while ((line = s.report_line()) && line->rfind(prefix, 0) != 0) {
    }
    return line;
}

struct BlockArea {
    int col = 0, row = 0, cols = 0, rows = 0;
};

// The cells the half-block picture covers: every one has a colour of its own (the driver's
// pictures have no black).
BlockArea block_area(const FakeTerminal& t) {
    int c0 = t.cols(), r0 = t.rows(), c1 = -1, r1 = -1;
    for (int r = 0; r < t.rows(); ++r) {
        for (int c = 0; c < t.cols(); ++c) {
            const Colour& bg = t.at(c, r).bg;
            // The margins: the black of the screen around the picture.
            if (bg.kind == Colour::Kind::default_colour || bg == Colour{Colour::Kind::ansi, 0} ||
                bg == Colour{Colour::Kind::rgb, 0, 0, 0, 0}) {
                continue;
            }
            c0 = std::min(c0, c);
            r0 = std::min(r0, r);
            c1 = std::max(c1, c);
            r1 = std::max(r1, r);
        }
    }
    return {c0, r0, c1 - c0 + 1, r1 - r0 + 1};
}

// The upper and lower pixel of a cell, as the glyph and its colours show them.
std::pair<Colour, Colour> halves(const Glyph& g) {
    if (g.ch == U'▀') return {g.fg, g.bg};
    if (g.ch == U'▄') return {g.bg, g.fg};
    if (g.ch == U'█') return {g.fg, g.fg};
    return {g.bg, g.bg};
}

std::uint32_t xterm_256(int i) {
    if (i >= 232) {
        const std::uint32_t v = 8 + 10 * (i - 232);
        return v << 16 | v << 8 | v;
    }
    static constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
    i -= 16;
    return std::uint32_t(kLevels[i / 36]) << 16 | std::uint32_t(kLevels[i / 6 % 6]) << 8 |
           std::uint32_t(kLevels[i % 6]);
}

int squared_distance(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int e = int((a >> shift) & 255) - int((b >> shift) & 255);
        d += e * e;
    }
    return d;
}

// The colour ANSI colour i shows, as the PC's text colour of its name.
std::uint32_t ansi_rgb(int i) {
    static constexpr int kPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return vga_rgb(kPc[i & 7] | (i & 8));
}

// c is an ANSI colour among the first `count`, and as near to want as the nearest of them
// (up to the rounding of the mean).
bool nearest_ansi(const Colour& c, std::uint32_t want, int count) {
    if (c.kind != Colour::Kind::ansi || c.index >= count) return false;
    int best = 1 << 30;
    for (int i = 0; i < count; ++i) best = std::min(best, squared_distance(ansi_rgb(i), want));
    return squared_distance(ansi_rgb(c.index), want) <= best + 3 * 2 * 255;
}

// ansi: the terminal has this many colours (8 or 16); 0: 256 or 24-bit, as truecolor says.
std::string blocks_difference(const FakeTerminal& t, const Frame& f, bool truecolor, int ansi = 0) {
    const BlockArea a = block_area(t);
    if (a.cols <= 0) return "no picture";
    std::string diff;
    for (int cy = 0; cy < a.rows; ++cy) {
        for (int cx = 0; cx < a.cols; ++cx) {
            const auto [top, bottom] = halves(t.at(a.col + cx, a.row + cy));
            for (int half = 0; half < 2; ++half) {
                const Colour& c = half == 0 ? top : bottom;
                // The mean of the framebuffer pixels under this half.
                const int py = cy * 2 + half, n = a.rows * 2;
                const int x0 = cx * 320 / a.cols, x1 = std::max(x0 + 1, (cx + 1) * 320 / a.cols);
                const int y0 = py * 200 / n, y1 = std::max(y0 + 1, (py + 1) * 200 / n);
                unsigned sum[3] = {0, 0, 0}, count = 0;
                for (int y = y0; y < y1; ++y) {
                    for (int x = x0; x < x1; ++x) {
                        const std::uint32_t v = f.rgb(x, y);
                        sum[0] += v >> 16;
                        sum[1] += (v >> 8) & 255;
                        sum[2] += v & 255;
                        ++count;
                    }
                }
                const std::uint32_t want =
                    (sum[0] / count) << 16 | (sum[1] / count) << 8 | (sum[2] / count);
                const bool ok =
                    ansi > 0 ? nearest_ansi(c, want, ansi)
                    : truecolor
                        ? c.kind == Colour::Kind::rgb && near(rgb_of(c), want, 1)
                        : c.kind == Colour::Kind::indexed && near(xterm_256(c.index), want, 48);
                if (!ok && diff.empty()) {
                    diff = "cell " + std::to_string(cx) + "," + std::to_string(cy);
                }
            }
        }
    }
    return diff;
}

enum class Method { sixel, kitty, blocks };

struct GraphicsCase {
    const char* name;
    std::string da1;  // the terminal's answer to the device attributes
    bool kitty;       // whether it answers the kitty graphics query
    std::string option;
    Method shown;
    bool truecolor = true;
    bool in_tmux = false;  // run as inside tmux, which hands the terminal's answers on
    const char* term = "xterm-256color";  // TERM, whose terminfo entry gives the colours
    int ansi = 0;                         // the entry's colours where they are 8 or 16
};

void PrintTo(const GraphicsCase& c, std::ostream* os) {
    *os << c.name;
}

class TerminalGraphics : public ::testing::TestWithParam<GraphicsCase> {};

TEST_P(TerminalGraphics, ShowsTheFramebufferWithTheMethodChosenAndTheTextScreenAfter) {
    const GraphicsCase& c = GetParam();
    SessionOptions o;
    o.env = {{"TERM", c.in_tmux ? "tmux-256color" : c.term},
             {"COLORTERM", c.truecolor ? "truecolor" : ""}};
    if (c.in_tmux) o.env["TMUX"] = "/tmp/tmux-0/default,1,0";
    o.pixel_width = 80 * kCellWidth;
    o.pixel_height = 25 * kCellHeight;
    o.answers.da1 = c.da1;
    o.answers.kitty = c.kitty;
    std::vector<std::string> args = {TERMINAL_DRIVER, "actions"};
    if (!c.option.empty()) args.push_back(c.option);
    // A terminal that never answers is waited for only briefly; the choice does not
    // depend on it then.
    if (c.da1.empty()) args.push_back("--probe-timeout=150");
    PtySession s(args, o);
    auto first = s.report_line();
    ASSERT_TRUE(first && first->rfind("screen ", 0) == 0);
    s.send("w");
    ScreenModel text;
    for (auto line = s.report_line(); line; line = s.report_line()) {
        if (line->rfind("screen ", 0) == 0) {
            text = parse_screen(*line);
            break;
        }
    }

    for (int frame = 0; frame < 2; ++frame) {
        s.send("g");
        std::optional<std::string> line;
        while ((line = s.report_line()) && line->rfind("frame ", 0) != 0) {
        }
        ASSERT_TRUE(line);
        const Frame f = parse_frame(*line);
        std::string diff;
        const bool shown = s.show_until([&] {
            switch (c.shown) {
                case Method::sixel:
                    diff = sixel_difference(s.term(), f);
                    break;
                case Method::kitty:
                    diff = kitty_difference(s.term(), f);
                    break;
                case Method::blocks:
                    diff = blocks_difference(s.term(), f, c.truecolor, c.ansi);
                    break;
            }
            return diff.empty();
        });
        ASSERT_TRUE(shown) << "frame " << frame << ": " << diff;
    }
    EXPECT_EQ(s.term().sixel_count() > 0, c.shown == Method::sixel);
    EXPECT_EQ(s.term().kitty_count() > 0, c.shown == Method::kitty);
    switch (c.shown) {
        case Method::sixel: {
            const FakeTerminal::PixelArea p = s.term().sixel_area();
            expect_four_by_three(p.width, p.height, 6, "sixel");
            EXPECT_GE(p.height, 23 * kCellHeight - 6) << "not the largest that fits";
            break;
        }
        case Method::kitty: {
            const Picture& p = s.term().last_kitty();
            expect_four_by_three(p.cells_wide * kCellWidth, p.cells_high * kCellHeight, kCellHeight,
                                 "kitty");
            EXPECT_GE(p.cells_high, 24);
            break;
        }
        case Method::blocks: {
            const BlockArea a = block_area(s.term());
            expect_four_by_three(a.cols * kCellWidth, a.rows * kCellHeight, kCellHeight, "blocks");
            EXPECT_GE(a.rows, 24);
            break;
        }
    }

    s.send("t");
    std::optional<std::string> line;
    while ((line = s.report_line()) && line->rfind("screen ", 0) != 0) {
    }
    ASSERT_TRUE(line);
    EXPECT_TRUE(s.show_until([&] { return difference(s.term(), text, c.truecolor).empty(); }))
        << difference(s.term(), text, c.truecolor);
    EXPECT_EQ(s.term().kitty_deleted(), c.shown == Method::kitty);
    EXPECT_EQ(s.term().passthroughs() > 0, c.in_tmux && c.shown != Method::blocks);
    if (c.in_tmux) {
        // Nothing tmux itself would take for a title: no APC string outside its passthrough.
        const std::string& out = s.output();
        for (std::size_t at = out.find("\x1b_"); at != std::string::npos;
             at = out.find("\x1b_", at + 1)) {
            ASSERT_TRUE(at > 0 && out[at - 1] == '\x1b') << "an APC string at byte " << at;
        }
    }
    s.send("\x11");
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_FALSE(s.term().alt_screen());
}

INSTANTIATE_TEST_SUITE_P(
    Methods, TerminalGraphics,
    ::testing::Values(
        GraphicsCase{"SixelWhereTheAttributesHaveIt", "\x1b[?62;4;22c", false, "", Method::sixel},
        GraphicsCase{"KittyWhereTheQueryIsAnswered", "\x1b[?62;22c", true, "", Method::kitty},
        GraphicsCase{"SixelBeforeKitty", "\x1b[?64;4c", true, "", Method::sixel},
        GraphicsCase{"BlocksOtherwise", "\x1b[?62;22c", false, "", Method::blocks},
        GraphicsCase{"Blocks256Colours", "\x1b[?62;22c", false, "", Method::blocks, false},
        // Colours from the terminfo entry: no 256-colour or 24-bit codes where it has fewer.
        GraphicsCase{"Blocks16ColoursFromTerminfo", "\x1b[?62;22c", false, "", Method::blocks,
                     false, false, "xterm-16color", 16},
        GraphicsCase{"Blocks8ColoursFromTerminfo", "\x1b[?62;22c", false, "", Method::blocks, false,
                     false, "xterm", 8},
        GraphicsCase{"BlocksOfTheLinuxConsole", "\x1b[?6c", false, "", Method::blocks, false, false,
                     "linux", 8},
        GraphicsCase{"OptionChoosesBlocks", "\x1b[?62;4;22c", true, "--graphics=blocks",
                     Method::blocks},
        GraphicsCase{"OptionChoosesKittyUnanswered", "", false, "--graphics=kitty", Method::kitty},
        GraphicsCase{"OptionChoosesSixel", "\x1b[?62;22c", true, "--graphics=sixel", Method::sixel},
        GraphicsCase{"InTmuxKittyIsNotAskedFor", "\x1b[?62;22c", true, "", Method::blocks, true,
                     true},
        GraphicsCase{"InTmuxForcedKittyGoesThroughIt", "\x1b[?62;22c", true, "--graphics=kitty",
                     Method::kitty, true, true},
        GraphicsCase{"InTmuxForcedSixelGoesThroughIt", "\x1b[?62;22c", false, "--graphics=sixel",
                     Method::sixel, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A terminal larger than its sixel limit: the picture stays within what the terminal
// answers to XTSMGRAPHICS, or within xterm's default 1000x1000 where it does not answer,
// as large as that lets it be.
struct LimitCase {
    const char* name;
    std::string answer;
    int width, height;  // the limit
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class SixelLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(SixelLimit, ThePictureStaysWithinWhatTheTerminalShows) {
    SessionOptions o = sixel_terminal();
    o.cols = 150;
    o.rows = 50;  // 1500x1000 pixels
    o.pixel_width = 150 * kCellWidth;
    o.pixel_height = 50 * kCellHeight;
    o.answers.sixel_geometry = GetParam().answer;
    PtySession s({TERMINAL_DRIVER, "actions"}, o);
    s.term().set_cell_size(kCellWidth, kCellHeight);
    auto line = s.report_line();
    ASSERT_TRUE(line && line->rfind("screen ", 0) == 0);
    s.send("g");
    ASSERT_TRUE(next_report(s, "frame "));
    ASSERT_TRUE(s.show_until([&] { return s.term().sixel_count() > 0; }));
    const Picture& p = s.term().last_sixel();
    EXPECT_LE(p.width, GetParam().width);
    EXPECT_LE(p.height, GetParam().height);
    EXPECT_TRUE(p.width > GetParam().width - 8 || p.height > GetParam().height - 8)
        << p.width << "x" << p.height << " is not the largest that fits";
    s.send("\x11");
    EXPECT_EQ(s.wait_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, SixelLimit,
                         ::testing::Values(LimitCase{"Unanswered", "", 1000, 1000},
                                           LimitCase{"Answered", "\x1b[?2;0;1200;780S", 1200, 780},
                                           LimitCase{"AnswerOfFailure", "\x1b[?2;3;0;0S", 1000,
                                                     1000}),
                         [](const auto& info) { return std::string(info.param.name); });

// A box moving over a still background: after the first picture only the cells that changed
// are sent, and the screen's pixels are still the framebuffer's, every one of them.
TEST(SixelChanges, OnlyWhatChangedIsSentAndThePictureStaysExact) {
    PtySession s({TERMINAL_DRIVER, "actions"}, sixel_terminal());
    s.term().set_cell_size(kCellWidth, kCellHeight);
    auto line = s.report_line();
    ASSERT_TRUE(line && line->rfind("screen ", 0) == 0);
    std::size_t first_bytes = 0, later_bytes = 0;
    FakeTerminal::PixelArea area;
    for (int frame = 0; frame < 12; ++frame) {
        const std::size_t before = s.output().size();
        const int pictures = s.term().sixel_count();
        s.send("m");
        line = next_report(s, "frame ");
        ASSERT_TRUE(line);
        const Frame f = parse_frame(*line);
        ASSERT_TRUE(s.show_until([&] { return s.term().sixel_count() > pictures; }));
        if (frame == 0) area = s.term().sixel_area();
        const FakeTerminal::PixelArea a = area;
        std::string diff;
        ASSERT_TRUE(s.show_until([&] {
            diff = sixel_difference(s.term(), a, f);
            if (!diff.empty()) diff = "frame " + std::to_string(frame) + ": " + diff;
            return diff.empty();
        })) << diff;
        (frame == 0 ? first_bytes : later_bytes) += s.output().size() - before;
    }
    EXPECT_LT(later_bytes / 11, first_bytes / 5) << "bytes of a change against a whole picture";
    s.send("\x11");
    EXPECT_EQ(s.wait_exit(), 0);
}

// Frames whose colours change in a few places, by method: a still box whose one colour is a
// new palette entry in every frame, over a still background of 64 colours ("c"), and for
// kitty also the box moving ("m"). After the first picture only the pixels whose colour
// changed are sent (in kitty as edits of the image placed first), and the terminal's
// picture is still the framebuffer, every pixel of it.
struct FewChangesCase {
    const char* name;
    Method method;
    const char* key;
};

void PrintTo(const FewChangesCase& c, std::ostream* os) {
    *os << c.name;
}

class FewChanges : public ::testing::TestWithParam<FewChangesCase> {};

TEST_P(FewChanges, OnlyWhatLooksDifferentIsSentAndThePictureStaysExact) {
    const FewChangesCase& c = GetParam();
    SessionOptions o = sixel_terminal();
    o.answers.kitty = true;
    PtySession s({TERMINAL_DRIVER, "actions",
                  c.method == Method::sixel ? "--graphics=sixel" : "--graphics=kitty"},
                 o);
    s.term().set_cell_size(kCellWidth, kCellHeight);
    auto line = s.report_line();
    ASSERT_TRUE(line && line->rfind("screen ", 0) == 0);
    constexpr int kFrames = 8;
    std::size_t first_bytes = 0, most_bytes = 0;
    FakeTerminal::PixelArea area;
    for (int frame = 0; frame < kFrames; ++frame) {
        const std::size_t before = s.output().size();
        const std::size_t shown = s.term().picture_log().size();
        s.send(c.key);
        line = next_report(s, "frame ");
        ASSERT_TRUE(line);
        const Frame f = parse_frame(*line);
        ASSERT_TRUE(s.show_until([&] { return s.term().picture_log().size() > shown; }))
            << "frame " << frame << " not shown";
        std::string diff;
        if (c.method == Method::kitty) {
            ASSERT_TRUE(s.show_until([&] {
                diff = kitty_difference(s.term(), f);
                return diff.empty();
            })) << "frame "
                << frame << ": " << diff;
        } else {
            if (frame == 0) area = s.term().sixel_area();
            const FakeTerminal::PixelArea a = area;
            ASSERT_TRUE(s.show_until([&] {
                diff = sixel_difference(s.term(), a, f);
                return diff.empty();
            })) << "frame "
                << frame << ": " << diff;
        }
        const std::size_t bytes = s.output().size() - before;
        if (frame == 0) {
            first_bytes = bytes;
        } else {
            most_bytes = std::max(most_bytes, bytes);
        }
    }
    // The box is 40x40 of 320x200 pixels, its moves 7x5: a change is a few percent of the
    // picture.
    EXPECT_LT(most_bytes, first_bytes / 8) << "bytes of a change against a whole picture";
    if (c.method == Method::kitty) {
        EXPECT_EQ(s.term().kitty_count(), 1) << "whole images sent again";
        EXPECT_EQ(s.term().kitty_edits(), kFrames - 1);
    }
    s.send("\x11");
    EXPECT_EQ(s.wait_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Methods, FewChanges,
                         ::testing::Values(FewChangesCase{"SixelNewPalette", Method::sixel, "c"},
                                           FewChangesCase{"KittyNewPalette", Method::kitty, "c"},
                                           FewChangesCase{"KittyMovingBox", Method::kitty, "m"}),
                         [](const auto& info) { return std::string(info.param.name); });

// xterm keeps every sixel image it was sent until it has scrolled off the screen, and draws
// each again with every change of the screen: after a sixel play the text screen, and after
// the program a new one, were several times slower. Nothing is left behind.
TEST(SixelImages, NoneIsLeftInTheTerminalAfterAPlayOrAtTheEnd) {
    PtySession s({TERMINAL_DRIVER, "actions"}, sixel_terminal());
    s.term().set_cell_size(kCellWidth, kCellHeight);
    auto line = s.report_line();
    ASSERT_TRUE(line && line->rfind("screen ", 0) == 0);
    for (int i = 1; i <= 3; ++i) {
        s.send("g");
        ASSERT_TRUE(next_report(s, "frame "));
        ASSERT_TRUE(s.show_until([&] { return s.term().sixel_count() >= i; }));
    }
    s.send("t");
    ASSERT_TRUE(next_report(s, "screen "));
    EXPECT_TRUE(s.show_until([&] { return s.term().kept_sixels() == 0; }))
        << s.term().kept_sixels() << " sixel images kept under the text screen";
    s.send("g");
    ASSERT_TRUE(next_report(s, "frame "));
    ASSERT_TRUE(s.show_until([&] { return s.term().sixel_count() >= 4; }));
    s.send("\x11");
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(s.term().kept_sixels(), 0) << "sixel images kept after the end";
}

// A play once of four frames of 100 ms, as the FLI player plays it: the last frame is
// presented and the text screen returns at once. Every frame reaches the terminal.
class PlayOnce : public ::testing::TestWithParam<Method> {};

TEST_P(PlayOnce, EveryFrameReachesTheTerminal) {
    SessionOptions o = sixel_terminal();
    o.answers.kitty = true;
    const char* option = GetParam() == Method::sixel   ? "--graphics=sixel"
                         : GetParam() == Method::kitty ? "--graphics=kitty"
                                                       : "--graphics=blocks";
    PtySession s({TERMINAL_DRIVER, "actions", option}, o);
    s.term().watch_cell(20, 12);  // in the left half of the picture
    auto first = s.report_line();
    ASSERT_TRUE(first && first->rfind("screen ", 0) == 0);
    s.send("o");
    ASSERT_TRUE(next_report(s, "played once"));
    s.send("\x11");
    EXPECT_EQ(s.wait_exit(), 0);

    auto dac = [](int v) { return std::uint32_t((v << 2) | (v >> 4)); };
    std::vector<std::uint32_t> frames;
    for (int i = 1; i <= 4; ++i)
        frames.push_back(dac(10 * i) << 16 | dac(63 - 10 * i) << 8 | dac(5 * i));
    // The frames in the order they arrived; sixel's colours are percentages, near enough.
    std::vector<std::uint32_t> seen;
    auto see = [&](std::uint32_t v) {
        for (std::uint32_t f : frames) {
            if (near(v, f, 2) && (seen.empty() || seen.back() != f)) seen.push_back(f);
        }
    };
    if (GetParam() == Method::blocks) {
        for (const Colour& c : s.term().watched_cell_log()) {
            if (c.kind == Colour::Kind::rgb) see(rgb_of(c));
        }
    } else {
        for (std::uint32_t v : s.term().picture_log()) see(v);
    }
    EXPECT_EQ(seen, frames);
}

INSTANTIATE_TEST_SUITE_P(Methods, PlayOnce,
                         ::testing::Values(Method::sixel, Method::kitty, Method::blocks),
                         [](const auto& info) {
                             return info.param == Method::sixel   ? "sixel"
                                    : info.param == Method::kitty ? "kitty"
                                                                  : "blocks";
                         });

// The sixel pictures in what the program wrote: how many begin, how many are broken off
// before their end (ESC \\) by anything else, and the size of the smallest whole one.
struct SixelStream {
    int pictures = 0;
    int cut_off = 0;
    std::size_t smallest = 0;
};

SixelStream sixel_stream(const std::string& out) {
    SixelStream s;
    for (std::size_t at = out.find("\x1bP"); at != std::string::npos;
         at = out.find("\x1bP", at + 2)) {
        ++s.pictures;
        const std::size_t esc = out.find('\x1b', at + 2);
        if (esc == std::string::npos || esc + 1 >= out.size() || out[esc + 1] != '\\') {
            ++s.cut_off;
        } else if (s.smallest == 0 || esc + 2 - at < s.smallest) {
            s.smallest = esc + 2 - at;
        }
    }
    return s;
}

// The driver's once-play has this many frames, 40 ms each.
constexpr int kPlayFrames = 20;

// The driver in sixel on a terminal that, after a first play at full speed, takes a picture
// in about half a second: far slower than the play, and each picture several times what
// the pseudo-terminal's buffer holds.
class SlowTerminal : public ::testing::Test {
  protected:
    void start(bool non_blocking) {
        const SessionOptions o = sixel_terminal();
        s_ = std::make_unique<PtySession>(
            std::vector<std::string>{TERMINAL_DRIVER, "actions", "--graphics=sixel"}, o);
        auto first = s_->report_line();
        ASSERT_TRUE(first && first->rfind("screen ", 0) == 0);
        if (non_blocking) s_->set_non_blocking();
        ASSERT_TRUE(play());
        const SixelStream fast = sixel_stream(s_->output());
        ASSERT_GT(fast.smallest, 0u);
        fast_pictures_ = fast.pictures;
        slow_rate_ = fast.smallest * 2;
        s_->set_read_rate(slow_rate_);
    }

    bool play() {
        s_->send("p");
        std::optional<std::string> line;
        while ((line = s_->report_line()) && line->rfind("played ", 0) != 0) {
        }
        return line.has_value();
    }

    // Quits, the terminal still slow, and returns the pictures of the slow play.
    SixelStream quit() {
        s_->send("\x11");
        EXPECT_EQ(s_->wait_exit(), 0);
        s_->set_read_rate(0);
        s_->wait_exit();  // reads what is left
        SixelStream all = sixel_stream(s_->output());
        all.pictures -= fast_pictures_;
        return all;
    }

    std::unique_ptr<PtySession> s_;
    int fast_pictures_ = 0;
    std::size_t slow_rate_ = 0;  // bytes a second the slow terminal takes
};

TEST_F(SlowTerminal, DropsPicturesInsteadOfSlowingThePlay) {
    ASSERT_NO_FATAL_FAILURE(start(false));
    ASSERT_TRUE(play());
    const SixelStream slow = quit();
    // Played in its own time, about two pictures a second get through; a play held back by
    // its pictures would write one for every frame.
    EXPECT_LE(slow.pictures, kPlayFrames / 2);
    EXPECT_GE(slow.pictures, 1);
    EXPECT_EQ(slow.cut_off, 0);
}

// Ctrl-Z in the middle of a picture: the terminal is given back at once, the picture cut
// there is ended and dropped, and after fg the screen is drawn again; the rest of the cut
// picture is never written, where it would show as text.
TEST_F(SlowTerminal, SuspendingInTheMiddleOfAPictureDropsItsRest) {
    ASSERT_NO_FATAL_FAILURE(start(false));
    for (int attempt = 0; attempt < 3; ++attempt) {
        const long printed = s_->term().printed();
        s_->send("p");
        // The key must have been read before Ctrl-Z: the terminal throws away what is still
        // unread when it sends the signal. A picture seen before then may be the last play's.
        ASSERT_TRUE(next_report(*s_, "playing")) << "attempt " << attempt;
        // In the middle of a picture: begun, not ended.
        ASSERT_TRUE(s_->show_until([&] {
            const std::string& out = s_->output();
            const std::size_t begin = out.rfind("\x1bP");
            return begin != std::string::npos && out.find('\x1b', begin + 2) == std::string::npos &&
                   out.size() - begin > 1000;
        })) << "attempt "
            << attempt;
        s_->send("\x1a");
        ASSERT_TRUE(s_->wait_stopped()) << "attempt " << attempt;
        s_->set_read_rate(0);
        ASSERT_TRUE(s_->show_until([&] { return !s_->term().alt_screen(); }));
        kill(s_->pid(), SIGCONT);
        ASSERT_TRUE(next_report(*s_, "played ")) << "attempt " << attempt;
        ASSERT_TRUE(s_->show_until([&] { return s_->term().alt_screen(); }));
        EXPECT_EQ(s_->term().printed(), printed)
            << "picture data shown as text, attempt " << attempt;
        s_->set_read_rate(slow_rate_);
    }
    s_->send("\x11");
    EXPECT_EQ(s_->wait_exit(), 0);
    s_->set_read_rate(0);
}

// A key that ends a play on a slow terminal: the picture on its way is dropped, the part
// the terminal has begun broken off (CAN, ST) rather than sent to its end, and the text
// screen drawn whole at once after it.
TEST_F(SlowTerminal, AKeyThatEndsThePlayDropsThePictureOnItsWay) {
    ASSERT_NO_FATAL_FAILURE(start(false));
    s_->send("t");
    const std::optional<std::string> dump = next_report(*s_, "screen ");
    ASSERT_TRUE(dump);
    const ScreenModel text = parse_screen(*dump);
    ASSERT_TRUE(s_->show_until([&] { return difference(s_->term(), text, true).empty(); }));
    s_->send("k");
    ASSERT_TRUE(next_report(*s_, "playing"));
    std::size_t begin = 0;
    ASSERT_TRUE(s_->show_until([&] {
        const std::string& out = s_->output();
        begin = out.rfind("\x1bP");
        return begin != std::string::npos && out.find('\x1b', begin + 2) == std::string::npos &&
               out.size() - begin > 1000;
    }));
    const std::size_t at_key = s_->output().size();
    s_->send(" ");
    ASSERT_TRUE(next_report(*s_, "ended by key"));
    ASSERT_TRUE(s_->show_until([&] { return difference(s_->term(), text, true).empty(); }))
        << difference(s_->term(), text, true);
    const std::string& out = s_->output();
    const std::size_t cut = out.find("\x18\x1b\\", at_key);
    ASSERT_NE(cut, std::string::npos) << "the picture was not broken off";
    EXPECT_EQ(out.find('\x1b', begin + 2), cut + 1) << "more of the picture came after the key";
    // The rest is the text screen: far less than one picture.
    EXPECT_LT(out.size() - at_key, slow_rate_ / 2);
    s_->send("\x11");
    EXPECT_EQ(s_->wait_exit(), 0);
    s_->set_read_rate(0);
}

// Ctrl-Z while the terminal takes nothing: the program cannot give the terminal back until
// the terminal reads again, and the shell, which saw the rest of the job stop (the shell
// script that started the program stops at once), may continue it meanwhile (fg). Continued
// before it could stop, the program goes on with the terminal; it does not stop afterwards,
// waiting for a continue that has already come.
TEST(SuspendOnAStalledTerminal, ContinuedWhileGivingTheTerminalBackItGoesOn) {
    SessionOptions o = sixel_terminal();
    o.answers.kitty_keyboard = true;
    PtySession s({TERMINAL_DRIVER, "actions", "--graphics=sixel"}, o);
    auto first = s.report_line();
    ASSERT_TRUE(first && first->rfind("screen ", 0) == 0);
    ASSERT_TRUE(s.show_until([&] { return s.term().keyboard_flags() == 1; }));
    s.set_read_rate(1);  // the terminal all but stops reading
    s.send("m");         // a busy picture: many times what the terminal's buffer holds
    ASSERT_TRUE(next_report(s, "frame "));
    // Until the terminal's buffer is full: what the program writes waits there, unchanged.
    std::size_t unread = 0;
    for (int still = 0, i = 0; still < 5 && i < 500; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::size_t now = s.unread();
        still = now == unread && now > 0 ? still + 1 : 0;
        unread = now;
    }
    ASSERT_GT(unread, 0u);
    // The last bytes that still fit (the kernel refuses the program's large write before
    // the buffer is full to the byte): NUL, which a terminal takes for nothing.
    s.fill_output('\0');
    s.send("\x1b[122;5u");  // Ctrl-Z, as a key report
    EXPECT_FALSE(s.wait_stopped(std::chrono::milliseconds(500)))
        << "stopped without giving the terminal back";
    kill(s.pid(), SIGCONT);
    s.set_read_rate(0);
    EXPECT_FALSE(s.wait_stopped(std::chrono::milliseconds(1000)))
        << "stopped after the continue had come";
    EXPECT_TRUE(s.show_until([&] { return s.term().alt_screen(); }));
    EXPECT_TRUE(s.show_until([&] { return s.term().keyboard_flags() == 1; }));
    s.send("\x1b[113;5u");  // Ctrl-Q
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(s.term().keyboard_flags(), 0);
}

// On a terminal too slow for the play, frames in between are left out, but not the last: it
// is written before the text screen returns, though the terminal was busy when it came.
TEST_F(SlowTerminal, LeavesFramesOutOfAPlayOnceButNotTheLast) {
    ASSERT_NO_FATAL_FAILURE(start(false));
    const std::size_t before = s_->term().picture_log().size();
    s_->send("o");
    ASSERT_TRUE(next_report(*s_, "played once"));
    auto dac = [](int v) { return std::uint32_t((v << 2) | (v >> 4)); };
    const std::uint32_t last = dac(40) << 16 | dac(23) << 8 | dac(20);
    const std::vector<std::uint32_t>& log = s_->term().picture_log();
    EXPECT_TRUE(s_->show_until([&] { return log.size() > before && near(log.back(), last, 2); }))
        << "frame 4 did not come";
    EXPECT_LT(log.size() - before, 4u) << "no frame was left out: not slow enough";
    quit();
}

TEST_F(SlowTerminal, WritesEveryPictureWholeWhenTheTerminalIsNonBlocking) {
    ASSERT_NO_FATAL_FAILURE(start(true));
    ASSERT_TRUE(play());
    const SixelStream slow = quit();  // the way out is written whole too
    EXPECT_GE(slow.pictures, 1);
    EXPECT_EQ(slow.cut_off, 0);
    EXPECT_FALSE(s_->term().alt_screen());
    EXPECT_TRUE(s_->term().cursor_visible());
}

}  // namespace
}  // namespace term_test
