// The terminal backend in a real pseudo-terminal: keys as the terminals send them, the
// cells it shows, and the terminal given back as it was on every way out.

#include <signal.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pty_session.h"
#include "screen_model.h"

namespace term_test {
namespace {

std::vector<std::string> driver(const std::string& scenario,
                                std::vector<std::string> options = {}) {
    std::vector<std::string> args = {TERMINAL_DRIVER, scenario};
    args.insert(args.end(), options.begin(), options.end());
    return args;
}

SessionOptions truecolor_terminal() {
    SessionOptions o;
    o.env = {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}};
    return o;
}

SessionOptions kitty_keyboard_terminal() {
    SessionOptions o = truecolor_terminal();
    o.answers.kitty_keyboard = true;
    return o;
}

// The first report of the actions scenario is its screen, once the terminal is taken.
ScreenModel start_actions(PtySession& s) {
    auto line = s.report_line();
    EXPECT_TRUE(line && line->rfind("screen ", 0) == 0);
    return line ? parse_screen(*line) : ScreenModel{};
}

// Sends a key and returns the screen the driver reports after acting on it.
ScreenModel act(PtySession& s, const std::string& key) {
    s.send(key);
    for (;;) {
        auto line = s.report_line();
        if (!line) {
            ADD_FAILURE() << "no report after " << key;
            return {};
        }
        if (line->rfind("screen ", 0) == 0) return parse_screen(*line);
    }
}

bool shows(PtySession& s, const ScreenModel& m, bool truecolor, int ox = 0, int oy = 0) {
    return s.show_until([&] { return difference(s.term(), m, truecolor, ox, oy).empty(); });
}

void expect_raw(const termios& t) {
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON), 0u);
    EXPECT_EQ(t.c_iflag & IXON, 0u) << "flow control would swallow Ctrl-Q";
    EXPECT_NE(t.c_lflag & ISIG, 0u);
    // Every line the program moves to is an explicit CR LF: the kernel need not scan what is
    // written for newlines.
    EXPECT_EQ(t.c_oflag & OPOST, 0u) << "output processing left on";
}

void expect_given_back(PtySession& s) {
    EXPECT_TRUE(same_settings(s.settings(), s.settings_at_start()));
    EXPECT_FALSE(s.term().alt_screen());
    EXPECT_TRUE(s.term().cursor_visible());
}

struct KeyCase {
    const char* name;
    std::string bytes;
    int code;  // as the BIOS read gives it: character, or scan code << 8
};

TEST(TerminalKeys, SequencesOfXtermVt220AndLinuxConsoleArriveAsPcKeys) {
    constexpr int kUp = 0x48 << 8, kDown = 0x50 << 8, kLeft = 0x4B << 8, kRight = 0x4D << 8;
    constexpr int kHome = 0x47 << 8, kEnd = 0x4F << 8, kPgUp = 0x49 << 8, kPgDn = 0x51 << 8;
    const std::vector<KeyCase> cases = {
        {"xterm Up", "\x1b[A", kUp},
        {"capital H is no Up", "H", 'H'},
        {"xterm Down", "\x1b[B", kDown},
        {"capital P is no Down", "P", 'P'},
        {"xterm Right", "\x1b[C", kRight},
        {"xterm Left", "\x1b[D", kLeft},
        {"xterm Home", "\x1b[H", kHome},
        {"xterm End", "\x1b[F", kEnd},
        {"application Up", "\x1bOA", kUp},
        {"application Home", "\x1bOH", kHome},
        {"application End", "\x1bOF", kEnd},
        {"xterm F1", "\x1bOP", 0x3B << 8},
        {"xterm F4", "\x1bOS", 0x3E << 8},
        {"shifted Up", "\x1b[1;2A", kUp},
        {"Ctrl-F1", "\x1b[1;5P", 0x5E << 8},
        {"Ctrl-Right", "\x1b[1;5C", 0x74 << 8},
        {"Alt-D",
         "\x1b"
         "d",
         0x20 << 8},
        {"VT220 Home", "\x1b[1~", kHome},
        {"VT220 Insert", "\x1b[2~", 0x52 << 8},
        {"VT220 Delete", "\x1b[3~", 0x53 << 8},
        {"VT220 End", "\x1b[4~", kEnd},
        {"PgUp", "\x1b[5~", kPgUp},
        {"PgDn", "\x1b[6~", kPgDn},
        {"shifted PgDn", "\x1b[6;2~", kPgDn},
        {"rxvt Home", "\x1b[7~", kHome},
        {"rxvt End", "\x1b[8~", kEnd},
        {"VT220 F1", "\x1b[11~", 0x3B << 8},
        {"F5", "\x1b[15~", 0x3F << 8},
        {"F6", "\x1b[17~", 0x40 << 8},
        {"F10", "\x1b[21~", 0x44 << 8},
        {"F11", "\x1b[23~", 0x85 << 8},
        {"F12", "\x1b[24~", 0x86 << 8},
        {"Linux F1", "\x1b[[A", 0x3B << 8},
        {"Linux F5", "\x1b[[E", 0x3F << 8},
        {"Enter", "\r", 13},
        {"line feed as Enter", "\n", 13},
        {"Backspace", "\x7f", 8},
        {"Ctrl-H", "\x08", 8},
        {"Tab", "\t", 9},
        {"Space", " ", 32},
        {"Ctrl-S", "\x13", 19},
        {"Escape then Up in one read is Up", "\x1b[A", kUp},
        {"lone Esc", "\x1b", 27},
        {"UTF-8 e acute as CP437", "\xc3\xa9", 0x82},
        {"Ctrl-Q", "\x11", 17},
    };
    PtySession s(driver("keys"), truecolor_terminal());
    ASSERT_EQ(s.report_line(), "ready");
    expect_raw(s.settings());
    for (const KeyCase& c : cases) {
        s.send(c.bytes);
        EXPECT_EQ(s.report_line(), "key " + std::to_string(c.code)) << c.name;
    }
    EXPECT_EQ(s.wait_exit(), 0);
    expect_given_back(s);
}

TEST(TerminalKeys, EscEscGivesTwoEscKeys) {
    PtySession s(driver("keys"), truecolor_terminal());
    ASSERT_EQ(s.report_line(), "ready");
    s.send("\x1b\x1b");
    EXPECT_EQ(s.report_line(), "key 27");
    EXPECT_EQ(s.report_line(), "key 27");
    s.send("\x11");
    EXPECT_EQ(s.report_line(), "key 17");
    EXPECT_EQ(s.wait_exit(), 0);
}

TEST(TerminalKeys, WithTheKittyKeyboardProtocolEscAltAndCtrlKeysAreReports) {
    PtySession s(driver("keys"), kitty_keyboard_terminal());
    ASSERT_EQ(s.report_line(), "ready");
    ASSERT_TRUE(s.show_until([&] { return s.term().keyboard_flags() == 1; }))
        << "the terminal answered the query: its disambiguate mode is switched on";
    const std::vector<KeyCase> cases = {
        {"Esc", "\x1b[27u", 27},
        {"Esc and then a letter in one read", "\x1b[27uq", 27},
        {"", "", 'q'},
        {"Alt-D", "\x1b[100;3u", 0x20 << 8},
        {"Ctrl-Right", "\x1b[1;5C", 0x74 << 8},
        {"a plain letter is text", "x", 'x'},
        {"Ctrl-Q", "\x1b[113;5u", 17},
    };
    for (const KeyCase& c : cases) {
        if (!c.bytes.empty()) s.send(c.bytes);
        EXPECT_EQ(s.report_line(), "key " + std::to_string(c.code)) << c.name;
    }
    EXPECT_EQ(s.wait_exit(), 0);
    expect_given_back(s);
    EXPECT_EQ(s.term().keyboard_flags(), 0);
}

TEST(TerminalKeys, ATerminalWithoutTheKittyKeyboardProtocolIsNotSwitched) {
    PtySession s(driver("keys"), truecolor_terminal());
    ASSERT_EQ(s.report_line(), "ready");
    s.send("\x11");
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(s.output().find("\x1b[>"), std::string::npos);
    EXPECT_NE(s.output().find("\x1b[?u"), std::string::npos) << "it was asked";
}

// ESC [ and 8 MB of digits: read in one pass and dropped, so the next key comes at once.
TEST(TerminalKeys, AnEscapeSequenceThatNeverEndsIsDroppedAndTheKeysAfterItCome) {
    PtySession s(driver("keys"), truecolor_terminal());
    ASSERT_EQ(s.report_line(), "ready");
    EXPECT_TRUE(s.send("\x1b[" + std::string(8 << 20, '1'))) << "the program stays deaf";
    s.send("~a");
    EXPECT_EQ(s.report_line(), "key 97");
    s.send("\x11");
    EXPECT_EQ(s.report_line(), "key 17");
    EXPECT_EQ(s.wait_exit(), 0);
}

// A terminal that does not answer the start's queries in time (a slow link, no DA1): its
// replies are still expected for a while, and in that time Alt-_ (ESC _, which also begins
// an APC string) and the keys after it come as they are typed.
TEST(TerminalKeys, AltUnderscoreWhileRepliesAreExpectedHoldsNoKeys) {
    SessionOptions o = truecolor_terminal();
    o.answers.da1.clear();
    PtySession s(driver("keys", {"--probe-timeout=150"}), o);
    ASSERT_EQ(s.report_line(), "ready");
    s.send("\x1b_");
    EXPECT_EQ(s.report_line(), "key " + std::to_string(0x82 << 8)) << "Alt-_";
    s.send("\x1b");
    EXPECT_EQ(s.report_line(), "key 27") << "an Esc after it";
    s.send("j");
    EXPECT_EQ(s.report_line(), "key 106");
    s.send("\x11");
    EXPECT_EQ(s.report_line(), "key 17");
    EXPECT_EQ(s.wait_exit(), 0);
}

class TerminalScreen : public ::testing::TestWithParam<bool> {};

TEST_P(TerminalScreen, ShowsCp437CharactersColoursAndBlinkAsTheCellsHoldThem) {
    const bool truecolor = GetParam();
    SessionOptions o = truecolor_terminal();
    if (!truecolor) o.env["COLORTERM"] = "";
    PtySession s(driver("actions"), o);
    ASSERT_TRUE(shows(s, start_actions(s), truecolor));
    const ScreenModel m = act(s, "w");
    ASSERT_TRUE(shows(s, m, truecolor)) << difference(s.term(), m, truecolor);
    EXPECT_EQ(s.term().row_text(0).substr(0, 21), "☺█░ßü⌂Blink");
    const Glyph& smiley = s.term().at(0, 0);
    if (truecolor) {
        EXPECT_EQ((Colour{Colour::Kind::rgb, 0, 0xFF, 0xFF, 0x55}), smiley.fg);
        EXPECT_EQ((Colour{Colour::Kind::rgb, 0, 0x00, 0x00, 0xAA}), smiley.bg);
    } else {
        EXPECT_EQ((Colour{Colour::Kind::ansi, 11}), smiley.fg);  // bright yellow, SGR 93
        EXPECT_EQ((Colour{Colour::Kind::ansi, 4}), smiley.bg);   // blue, SGR 44
    }
    EXPECT_FALSE(smiley.blink);
    EXPECT_TRUE(s.term().at(6, 0).blink);
    EXPECT_EQ(s.term().at(0, 24).ch, U' ');   // byte 0 shows as a space
    EXPECT_EQ(s.term().at(79, 24).ch, U'╔');  // the last cell, with no scroll
    EXPECT_EQ(s.term().at(0, 0).ch, U'☺');
    s.send("\x11");
    EXPECT_EQ(s.wait_exit(), 0);
}

TEST_P(TerminalScreen, FollowsEveryChangeOfCellsAttributesAndCursor) {
    const bool truecolor = GetParam();
    SessionOptions o = truecolor_terminal();
    if (!truecolor) o.env["COLORTERM"] = "";
    PtySession s(driver("actions"), o);
    ASSERT_TRUE(shows(s, start_actions(s), truecolor));
    for (int step = 1; step <= 40; ++step) {
        const ScreenModel m = act(s, "n");
        ASSERT_TRUE(shows(s, m, truecolor))
            << "step " << step << ": " << difference(s.term(), m, truecolor);
    }
    s.send("\x11");
    EXPECT_EQ(s.wait_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Colours, TerminalScreen, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "truecolor" : "ansi16"; });

// In a locale whose codeset is not UTF-8 the terminal is in an 8-bit mode, where UTF-8
// bytes show as other characters and C1 controls: nothing above 0x7F may reach it.
TEST(TerminalLocale, NotUtf8GetsNoByteAbove0x7FAndTheScreenStillReadsRight) {
    SessionOptions o = truecolor_terminal();
    o.locale = "C";
    o.env["LANG"] = "";
    PtySession s(driver("actions", {"--graphics=blocks"}), o);
    ASSERT_TRUE(shows(s, start_actions(s), true));
    const ScreenModel w = act(s, "w");
    ASSERT_TRUE(s.show_until([&] { return difference(s.term(), w, true, 0, 0, true).empty(); }))
        << difference(s.term(), w, true, 0, 0, true);
    EXPECT_EQ(s.term().at(79, 24).ch, U'┌');  // CP437 0xC9, a corner, from the DEC set
    std::u32string blink;
    for (int x = 6; x < 11; ++x) blink += s.term().at(x, 0).ch;
    EXPECT_EQ(blink, U"Blink");  // letters after graphics are letters again
    for (int step = 1; step <= 40; ++step) {
        const ScreenModel m = act(s, "n");
        ASSERT_TRUE(s.show_until([&] { return difference(s.term(), m, true, 0, 0, true).empty(); }))
            << "step " << step << ": " << difference(s.term(), m, true, 0, 0, true);
    }
    // A picture without a graphics protocol: coloured cells, no block characters.
    s.send("g");
    ASSERT_TRUE(s.show_until([&] { return s.term().at(40, 12).bg.kind == Colour::Kind::rgb; }));
    EXPECT_EQ(s.term().row_text(12), std::string(80, ' '));
    s.send("\x11");
    EXPECT_EQ(s.wait_exit(), 0);
    std::size_t high = 0;
    for (char c : s.output()) high += static_cast<unsigned char>(c) > 0x7F;
    EXPECT_EQ(high, 0u) << "bytes above 0x7F";
    EXPECT_FALSE(s.term().dec_graphics()) << "left in the DEC graphics set";
    expect_given_back(s);
}

// The PC's screen is black: in a terminal larger than 80x25 the margins are black too, also
// where the terminal's own background is light, and around a picture. At the end the
// terminal writes in its own colours again.
class TerminalMargins : public ::testing::TestWithParam<bool> {};

TEST_P(TerminalMargins, AreBlackAndTheTerminalsOwnColoursComeBackAtTheEnd) {
    const bool truecolor = GetParam();
    SessionOptions o = truecolor_terminal();
    if (!truecolor) o.env["COLORTERM"] = "";
    o.cols = 100;
    o.rows = 31;
    const Colour black =
        truecolor ? Colour{Colour::Kind::rgb, 0, 0, 0, 0} : Colour{Colour::Kind::ansi, 0};
    PtySession s(driver("actions", {"--graphics=blocks"}), o);
    const ScreenModel m = start_actions(s);
    ASSERT_TRUE(shows(s, m, truecolor, 10, 3)) << difference(s.term(), m, truecolor, 10, 3);
    for (auto [col, row] : {std::pair{0, 0}, {99, 30}, {5, 15}, {95, 2}, {50, 29}}) {
        EXPECT_EQ(s.term().at(col, row).bg, black) << "text screen, cell " << col << "," << row;
    }
    s.send("g");
    ASSERT_TRUE(s.show_until([&] {
        const Colour& c = s.term().at(50, 15).bg;
        return !(c == black) && c.kind != Colour::Kind::default_colour;
    }));
    for (auto [col, row] : {std::pair{0, 0}, {99, 30}, {0, 15}, {99, 15}}) {
        EXPECT_EQ(s.term().at(col, row).bg, black) << "picture, cell " << col << "," << row;
    }
    s.send("\x11");
    EXPECT_EQ(s.wait_exit(), 0);
    expect_given_back(s);
    EXPECT_EQ(s.term().pen(), Glyph{});
}

INSTANTIATE_TEST_SUITE_P(Colours, TerminalMargins, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "truecolor" : "ansi16"; });

TEST(TerminalScreen, ToneRingsTheBellOnce) {
    PtySession s(driver("actions"), truecolor_terminal());
    start_actions(s);
    s.send("b");
    ASSERT_EQ(s.report_line(), "key 98");
    ASSERT_EQ(s.report_line(), "beeped");
    s.send("\x11");
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(s.term().bells(), 1);
}

TEST(TerminalSize, SmallTerminalAsksToBeEnlargedAndEveryResizeRedraws) {
    SessionOptions o = truecolor_terminal();
    o.cols = 60;
    o.rows = 20;
    PtySession s(driver("actions"), o);
    const ScreenModel first = start_actions(s);
    ASSERT_TRUE(s.show_until([&] {
        return s.term().row_text(0).find("enlarge") != std::string::npos;
    })) << s.term().row_text(0);
    EXPECT_NE(s.term().row_text(0).find("80x25"), std::string::npos);

    s.resize(80, 25);
    ASSERT_TRUE(shows(s, first, true));
    const ScreenModel m = act(s, "w");
    ASSERT_TRUE(shows(s, m, true));
    s.resize(100, 31);  // shown in the middle
    EXPECT_TRUE(shows(s, m, true, 10, 3)) << difference(s.term(), m, true, 10, 3);
    s.resize(80, 24);
    EXPECT_TRUE(
        s.show_until([&] { return s.term().row_text(0).find("enlarge") != std::string::npos; }));
    s.send("\x11");
    EXPECT_EQ(s.wait_exit(), 0);
    expect_given_back(s);
}

// The words a terminal shows, row after row, as one line.
std::string shown_words(const FakeTerminal& t) {
    std::string words;
    for (int r = 0; r < t.rows(); ++r) {
        std::string row = t.row_text(r);
        row.erase(row.find_last_not_of(' ') + 1);
        row.erase(0, row.find_first_not_of(' ') == std::string::npos ? row.size()
                                                                     : row.find_first_not_of(' '));
        if (row.empty()) continue;
        if (!words.empty()) words += ' ';
        words += row;
    }
    return words;
}

TEST(TerminalSize, TheRequestToEnlargeFitsTheTerminalItIsShownIn) {
    SessionOptions o = truecolor_terminal();
    o.cols = 50;
    o.rows = 20;
    PtySession s(driver("actions"), o);
    start_actions(s);
    const std::string full = "Please enlarge this terminal to at least 80x25 (it is ";
    ASSERT_TRUE(s.show_until([&] { return shown_words(s.term()) == full + "50x20)."; }))
        << shown_words(s.term());
    // Narrower than the request: the same words over more rows, none of them cut.
    s.resize(20, 10);
    EXPECT_TRUE(s.show_until([&] { return shown_words(s.term()) == full + "20x10)."; }))
        << shown_words(s.term());
    // Too small for all of it: still both sizes, whole.
    s.resize(12, 2);
    EXPECT_TRUE(s.show_until([&] {
        const std::string w = shown_words(s.term());
        return w.find("80x25") != std::string::npos && w.find("12x2") != std::string::npos;
    })) << shown_words(s.term());
    s.send("\x11");
    EXPECT_EQ(s.wait_exit(), 0);
}

TEST(TerminalSuspend, CtrlZGivesTheTerminalBackAndContinuingTakesItAndRedraws) {
    PtySession s(driver("actions"), truecolor_terminal());
    start_actions(s);
    const ScreenModel m = act(s, "w");
    ASSERT_TRUE(shows(s, m, true));
    s.send("\x1a");  // the terminal's suspend character
    ASSERT_TRUE(s.wait_stopped());
    expect_given_back(s);
    kill(s.pid(), SIGCONT);
    EXPECT_TRUE(s.show_until([&] { return s.term().alt_screen(); }));
    EXPECT_TRUE(shows(s, m, true)) << difference(s.term(), m, true);
    expect_raw(s.settings());
    s.send("\x11");
    EXPECT_EQ(s.wait_exit(), 0);
    expect_given_back(s);
}

TEST(TerminalSuspend, CtrlZAsAKeyReportSuspendsAndTheKeyboardProtocolFollows) {
    PtySession s(driver("actions"), kitty_keyboard_terminal());
    start_actions(s);
    ASSERT_TRUE(s.show_until([&] { return s.term().keyboard_flags() == 1; }));
    s.send("\x1b[122;5u");
    ASSERT_TRUE(s.wait_stopped());
    expect_given_back(s);
    EXPECT_EQ(s.term().keyboard_flags(), 0) << "the shell gets its own keys back";
    kill(s.pid(), SIGCONT);
    EXPECT_TRUE(s.show_until([&] { return s.term().alt_screen(); }));
    EXPECT_TRUE(s.show_until([&] { return s.term().keyboard_flags() == 1; }));
    s.send("\x1b[113;5u");
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(s.term().keyboard_flags(), 0);
}

TEST(TerminalSuspend, StoppedAndContinuedFromOutsideTheKeyboardModeIsOnOnce) {
    PtySession s(driver("actions"), kitty_keyboard_terminal());
    start_actions(s);
    ASSERT_TRUE(s.show_until([&] { return s.term().keyboard_flags() == 1; }));
    for (int i = 0; i < 3; ++i) {
        kill(s.pid(), SIGSTOP);
        ASSERT_TRUE(s.wait_stopped());
        kill(s.pid(), SIGCONT);
        const std::size_t before = s.output().size();
        ASSERT_TRUE(s.show_until([&] { return s.output().size() > before; }));
    }
    s.send("\x11");
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(s.term().keyboard_flags(), 0) << "one pop gives the mode back";
}

struct WayOut {
    const char* name;
    std::string keys;  // sent to the program
    int signal;        // or sent to it
    int status;
};

void PrintTo(const WayOut& w, std::ostream* os) {
    *os << w.name;
}

class TerminalWayOut : public ::testing::TestWithParam<WayOut> {};

// In a terminal with the kitty keyboard protocol, which is switched on for the run and off
// again on every way out.
TEST_P(TerminalWayOut, GivesTheTerminalBackAsItWas) {
    const WayOut& w = GetParam();
    PtySession s(driver("actions"), kitty_keyboard_terminal());
    start_actions(s);
    ASSERT_TRUE(s.show_until([&] { return s.term().alt_screen(); }));
    ASSERT_TRUE(s.show_until([&] { return s.term().keyboard_flags() == 1; }));
    expect_raw(s.settings());
    if (!w.keys.empty()) s.send(w.keys);
    if (w.signal != 0) kill(s.pid(), w.signal);
    EXPECT_EQ(s.wait_exit(), w.status);
    expect_given_back(s);
    EXPECT_EQ(s.term().keyboard_flags(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    All, TerminalWayOut,
    ::testing::Values(WayOut{"CtrlQ", "\x11", 0, 0}, WayOut{"ProgramExit", "x", 0, 1},
                      WayOut{"Exception", "e", 0, 3}, WayOut{"SIGTERM", "", SIGTERM, 128 + 15},
                      WayOut{"SIGHUP", "", SIGHUP, 128 + 1}, WayOut{"CtrlC", "\x03", 0, 128 + 2},
                      WayOut{"CtrlCReport", "\x1b[99;5u", 0, 128 + SIGINT},
                      WayOut{"CtrlBackslashReport", "\x1b[92;5u", 0, 128 + SIGQUIT},
                      WayOut{"SIGABRT", "", SIGABRT, 128 + 6}),
    [](const auto& info) { return std::string(info.param.name); });

struct EndingSignal {
    const char* name;
    int signal;       // sent to the program, or
    std::string key;  // a key of the actions scenario that brings it about
};

void PrintTo(const EndingSignal& e, std::ostream* os) {
    *os << e.name;
}

// The program with the sanitizers' own handlers of a crash off (where it is built with them),
// so that it ends as a program built without them does.
SessionOptions without_sanitizer_handlers(SessionOptions o) {
    const std::string off = "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0";
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        const char* set = std::getenv(name);
        o.env[name] = set && *set ? std::string(set) + ":" + off : off;
    }
    return o;
}

class TerminalEndingSignal : public ::testing::TestWithParam<EndingSignal> {};

// Signals the program has no use for and crashes: the terminal is given back, keyboard mode
// included, and the program ends by the signal itself.
TEST_P(TerminalEndingSignal, GivesTheTerminalBackAndEndsByTheSignal) {
    const EndingSignal& e = GetParam();
    PtySession s(driver("actions"), without_sanitizer_handlers(kitty_keyboard_terminal()));
    start_actions(s);
    ASSERT_TRUE(s.show_until([&] { return s.term().alt_screen(); }));
    ASSERT_TRUE(s.show_until([&] { return s.term().keyboard_flags() == 1; }));
    ASSERT_FALSE(s.term().cursor_visible());
    expect_raw(s.settings());
    if (e.signal != 0) kill(s.pid(), e.signal);
    if (!e.key.empty()) s.send(e.key);
    const int sig = e.signal != 0 ? e.signal : SIGSEGV;
    EXPECT_EQ(s.wait_exit(), 128 + sig);
    EXPECT_EQ(s.end_signal(), sig);
    expect_given_back(s);
    EXPECT_EQ(s.term().keyboard_flags(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    All, TerminalEndingSignal,
    ::testing::Values(EndingSignal{"SIGUSR1", SIGUSR1, ""}, EndingSignal{"SIGUSR2", SIGUSR2, ""},
                      EndingSignal{"SIGALRM", SIGALRM, ""},
                      EndingSignal{"SIGVTALRM", SIGVTALRM, ""},
                      EndingSignal{"SIGPROF", SIGPROF, ""}, EndingSignal{"SIGXCPU", SIGXCPU, ""},
                      EndingSignal{"SIGXFSZ", SIGXFSZ, ""}, EndingSignal{"SIGPIPE", SIGPIPE, ""},
                      EndingSignal{"SIGSEGV", SIGSEGV, ""}, EndingSignal{"SIGBUS", SIGBUS, ""},
                      EndingSignal{"SIGFPE", SIGFPE, ""}, EndingSignal{"SIGILL", SIGILL, ""},
                      EndingSignal{"SIGABRT", SIGABRT, ""},
                      EndingSignal{"AFaultInTheProgram", 0, "f"},
                      EndingSignal{"AStackOverflow", 0, "s"}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the sanitizers report a crash, they still do, after the terminal is given back.
TEST(TerminalCrash, ASanitizersReportStillComesAfterTheTerminalIsGivenBack) {
    PtySession s(driver("actions"), kitty_keyboard_terminal());
    start_actions(s);
    ASSERT_TRUE(s.show_until([&] { return s.term().keyboard_flags() == 1; }));
    s.send("f");
    const auto status = s.wait_exit();
    ASSERT_TRUE(status);
    EXPECT_NE(*status, 0);
    expect_given_back(s);
    EXPECT_EQ(s.term().keyboard_flags(), 0);
}

// A signal the program was started ignoring (SIGPIPE, as some shells and services start it)
// stays ignored, and the program goes on.
TEST(TerminalIgnoredSignal, StaysIgnored) {
    SessionOptions o = kitty_keyboard_terminal();
    o.ignored_signals = {SIGPIPE, SIGUSR1};
    PtySession s(driver("actions"), o);
    start_actions(s);
    ASSERT_TRUE(s.show_until([&] { return s.term().keyboard_flags() == 1; }));
    kill(s.pid(), SIGPIPE);
    kill(s.pid(), SIGUSR1);
    act(s, "n");
    s.send("\x11");
    EXPECT_EQ(s.wait_exit(), 0);
    expect_given_back(s);
}

}  // namespace
}  // namespace term_test
