// The terminfo reader on entries compiled by tic (ncurses-bin) in a temporary directory, in
// both of its formats, and the colour depth taken from them.

#include "platform/terminal/terminfo.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "temp_dir.h"

namespace {

using platform::ColourDepth;
using platform::TerminfoColours;

bool have_tic() {
    // The shell's command -v exits with 0 only when it finds tic, and std::system passes that on
    // as 0.
    return std::system("command -v tic >/dev/null 2>&1") == 0;
}

// Compiles a terminfo source into dir (tic's -x keeps user capabilities, -o the place).
void compile(const std::string& dir, const std::string& source, const std::string& options = "") {
    const std::string src = dir + "/entry.src";
    // The stream is a temporary, destroyed at the end of this statement, so the source is flushed
    // and closed before tic reads it.
    std::ofstream(src) << source;
    const std::string command = "tic " + options + " -o '" + dir + "' '" + src + "' 2>/dev/null";
    // A failed ASSERT returns from this helper alone; the test that called it goes on to its own
    // checks.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The name must be the first one in source, since the entry is looked up by it. colours is -1 both
// where the source gives no number and where it cancels it with @.
struct EntryCase {
    const char* name;
    const char* source;
    int colours;
    bool bce;
};

class TerminfoEntries : public ::testing::TestWithParam<EntryCase> {};

TEST_P(TerminfoEntries, GiveTheirColoursAndBackgroundErase) {
    if (!have_tic()) GTEST_SKIP() << "tic is not installed (Debian: ncurses-bin)";
    const EntryCase& c = GetParam();
    zoetix::testing::TempDir dir;
    compile(dir.path(), c.source);
    // TERMINFO points the reader at the directory tic has just written to.
    setenv("TERMINFO", dir.path().c_str(), 1);
    const std::optional<TerminfoColours> e = platform::read_terminfo(c.name);
    // Unset before the checks: a failing ASSERT_TRUE leaves the test at once and would otherwise
    // leave the variable to later tests.
    unsetenv("TERMINFO");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->colours, c.colours);
    EXPECT_EQ(e->back_colour_erase, c.bce);
}

// The entry's name also becomes the test's suffix, so each must be unique and made of characters
// googletest accepts.
INSTANTIATE_TEST_SUITE_P(
    Cases, TerminfoEntries,
    ::testing::Values(
        EntryCase{"eight", "eight|eight colours,\n\tam, bce, colors#8, cols#80, it#8, lines#24,\n",
                  8, true},
        // An entry without background colour erase, as screen's is.
        EntryCase{"sixteen", "sixteen|no bce,\n\tam, xenl, colors#16, cols#80,\n", 16, false},
        EntryCase{"monochrome", "monochrome|no colours,\n\tam, cols#80, lines#24,\n", -1, false},
        EntryCase{"cancelled", "cancelled|colours cancelled,\n\tbce, colors@, cols#80,\n", -1,
                  true},
        // Beyond 32767 the entry takes tic's format with 32-bit numbers.
        EntryCase{"direct", "direct|24-bit,\n\tbce, colors#0x1000000, cols#80,\n", 1 << 24, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Terminfo, TheSystemsEntriesForTerminalsPeopleUse) {
    if (!have_tic()) GTEST_SKIP() << "tic is not installed (Debian: ncurses-bin)";
    // Each as the system has it; skipped where the system has no such entry.
    struct Known {
        const char* term;
        ColourDepth depth;
    };
    for (const Known& k :
         {Known{"xterm-256color", ColourDepth::palette256},
          Known{"xterm-16color", ColourDepth::ansi16}, Known{"linux", ColourDepth::ansi8},
          Known{"screen", ColourDepth::ansi8}, Known{"vt100", ColourDepth::ansi8},
          Known{"xterm-direct", ColourDepth::truecolor}}) {
        // infocmp fails for an entry the system lacks. The name goes into the shell command
        // unquoted, so the table must hold plain words.
        const std::string probe = std::string("infocmp ") + k.term + " >/dev/null 2>&1";
        if (std::system(probe.c_str()) != 0) continue;
        EXPECT_EQ(platform::colour_depth("", platform::read_terminfo(k.term)), k.depth) << k.term;
    }
    EXPECT_FALSE(platform::read_terminfo("no-such-terminal"));
    // A name with slashes is a path out of the terminfo directories and must give no entry.
    EXPECT_FALSE(platform::read_terminfo("../x/xterm"));
}

TEST(Terminfo, NotAnEntryIsNone) {
    // A compiled entry's header is six 16-bit numbers, 12 bytes, so four bytes cannot hold one.
    const std::uint8_t short_header[] = {0x1A, 0x01, 0, 0};
    EXPECT_FALSE(platform::parse_terminfo(short_header, sizeof short_header));
    // The right magic, but tables longer than the file.
    const std::uint8_t cut[] = {0x1A, 0x01, 2, 0, 1, 0, 100, 0, 0, 0, 0, 0, 'x', 0, 1};
    EXPECT_FALSE(platform::parse_terminfo(cut, sizeof cut));
    // With its closing null this is 16 bytes, longer than a header, so length alone does not rule
    // it out; the magic does.
    const std::uint8_t text[] = "# not compiled\n";
    EXPECT_FALSE(platform::parse_terminfo(text, sizeof text));
}

TEST(ColourDepth, ColortermFirstThenTheEntryThenTheUsual256) {
    const TerminfoColours eight{8, true}, sixteen{16, true}, wide{256, true}, none{-1, false};
    // COLORTERM wins even over an entry that says 8 colours.
    EXPECT_EQ(platform::colour_depth("truecolor", eight), ColourDepth::truecolor);
    EXPECT_EQ(platform::colour_depth("24bit", std::nullopt), ColourDepth::truecolor);
    EXPECT_EQ(platform::colour_depth("", eight), ColourDepth::ansi8);
    EXPECT_EQ(platform::colour_depth("", sixteen), ColourDepth::ansi16);
    // A count between two depths takes the lower one: 88 is past 16 but short of 256.
    EXPECT_EQ(platform::colour_depth("", TerminfoColours{88, true}), ColourDepth::ansi16);
    EXPECT_EQ(platform::colour_depth("", wide), ColourDepth::palette256);
    // An entry without colours (-1) still gives 8, while no entry at all gives 256.
    EXPECT_EQ(platform::colour_depth("", none), ColourDepth::ansi8);
    EXPECT_EQ(platform::colour_depth("", std::nullopt), ColourDepth::palette256);
}

}  // namespace
