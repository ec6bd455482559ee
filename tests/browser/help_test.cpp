// The help screen: its cells, the key that closes it, and the list afterwards.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "screen_reading.h"
#include "state/state.h"

namespace zoetix::testing {
namespace {

using namespace keys;

// The high half of a text attribute is the background, here 1 for blue, and the low half the
// foreground, here 15 for white.
constexpr std::uint8_t kWhiteOnBlue = 0x1F;

// Entry i stands on row i + 1. Key names begin in column 10 and descriptions in column 28, which
// the letter test below relies on. Blanks at the end of an entry belong to it: they count in its
// length and so must be white on blue.
const char* const kHelp[] = {
    "Zoetix was written by Quillon and Marwick to fill the need for a good,",
    "point and shoot player for those FLIs and FLCs.",
    "It is very simple to use, these are the commands available:",
    "         F1                Help/Info",
    "         D                 Change Directory",
    "         1-9               Jump To Page",
    "         O                 Play FLI/FLC Once ",
    "         Z                 Play All FLIs/FLCs Once",
    "         A                 Play All FLIs/FLCs-Loop",
    "         T                 Tag/Untag A FLI/FLC",
    "         G                 Play All Tagged FLIs/FLCs-Loop",
    "         B                 Play All Tagged FLIs/FLCs Once",
    "         U                 Untag All Files",
    "         K                 Kill The File",
    "         Up Arrow          Up 1 Name ",
    "         Down Arrow        Down 1 Name",
    "         Left Arrow        Back 1 Page",
    "         Right Arrow       Forward 1 Page",
    "         Page Up           Up 5 Names",
    "         Page Down         Down 5 Names",
    "         Home              Goto First FLI/FLC on page",
    "         End               Goto Last FLI/FLC on page",
    "         Enter, Space      Play FLI/FLC-Loop",
    "         Esc               Quit",
};

// The text in white on blue; the whole row blue, the cells not written included.
void expect_white_on_blue(const RunResult& r, int row, std::size_t length) {
    for (int c = 1; c <= 80; ++c) {
        if (c <= int(length)) {
            EXPECT_EQ(r.cell(c, row).attr, kWhiteOnBlue) << c << "," << row;
        } else {
            // Past the text only the three background bits are compared. The foreground of a blank
            // cell does not show, so it may be anything.
            EXPECT_EQ(r.cell(c, row).attr & 0x70, 0x10) << c << "," << row;
        }
    }
}

TEST(Help, TwentyFourLinesWhiteOnBlueAndThePrompt) {
    TempDir dir;
    numbered_files(dir, 30);
    // No key follows F1, so the run ends with the help screen still up.
    RunResult r = run_zoetix({}, dir.path(), script({kF1}));
    for (int row = 1; row <= 24; ++row) {
        std::string line = kHelp[row - 1];
        // Padding to 80 columns proves that nothing of the main screen shows through beside the
        // text.
        EXPECT_EQ(r.row(row), line + std::string(80 - line.size(), ' ')) << row;
        expect_white_on_blue(r, row, line.size());
    }
    std::string prompt = "Press any key to continue... ";
    EXPECT_EQ(r.row(25), prompt + std::string(80 - prompt.size(), ' '));
    expect_white_on_blue(r, 25, prompt.size());
    // The main screen hides the cursor with shape 0; here it is visible, just behind the prompt,
    // whose 29 characters put it in column 30.
    EXPECT_EQ(r.screen.cursor_shape(), 2);
    EXPECT_EQ(r.screen.col(), 30);
    EXPECT_EQ(r.screen.row(), 25);
}

// G loops each tagged file until a key and B plays each once: the help says so beside each
// letter, wherever the line it stands on.
TEST(Help, EachTaggedPlayLetterStandsBesideWhatItDoes) {
    TempDir dir;
    numbered_files(dir, 3);
    RunResult r = run_zoetix({}, dir.path(), script({kF1}));
    const std::pair<char, std::string> does[] = {{'G', "Play All Tagged FLIs/FLCs-Loop"},
                                                 {'B', "Play All Tagged FLIs/FLCs Once"}};
    for (const auto& [letter, words] : does) {
        SCOPED_TRACE(letter);
        int found = 0;
        // Starts below the three lines of introduction.
        for (int row = 4; row <= 24; ++row) {
            // The blank in column 11 keeps out key names that are whole words, such as Home or
            // Down.
            if (r.cell(10, row).ch == letter && r.cell(11, row).ch == ' ') found = row;
        }
        // Stops before row 0 would be read.
        ASSERT_NE(found, 0);
        EXPECT_EQ(r.text_at(28, found, words.size() + 1), words + " ");
    }
}

// Page 2, tags on rows 1 and 4, the cursor on row 5; after the help screen all of it is as before.
Keys before_help() {
    // T also moves the cursor down one row. Right lands on row 1, T tags it and goes to 2, two
    // Downs reach 4, and the second T tags that and goes to 5. F1 must come last, so that what a
    // test adds is typed at the help screen.
    return {kRight, ch('T'), kDown, kDown, ch('T'), kF1};
}

void expect_as_before(const RunResult& r) {
    // No status means that the program has not quit.
    EXPECT_FALSE(r.status.has_value());
    EXPECT_EQ(current_page(r), 2);
    EXPECT_EQ(cursor_row(r), 5);
    // Page 1 holds names 1 to 19, so page 2 starts with name 20.
    EXPECT_EQ(word_at(r, 1, 1), numbered(20));
    // Column 20 holds the number of a tag, given in the order of tagging.
    EXPECT_EQ(r.cell(20, 1).ch, '1');
    EXPECT_EQ(r.cell(20, 4).ch, '2');
    // ft stands one above the number of tags. It is a global of the program, so it tells about the
    // latest run.
    EXPECT_EQ(ft, 3);
    EXPECT_EQ(r.text_at(1, 23, 20), std::string(20, ' '));  // no deletion prompt
    EXPECT_EQ(r.cell(1, 1).attr, kWhite);
    EXPECT_EQ(r.screen.cursor_shape(), 0);
}

// Keys typed at the help screen, which must close it and do nothing more.
struct Closing {
    const char* what;
    Keys keys;  // typed after F1
};

void PrintTo(const Closing& c, std::ostream* os) {
    *os << c.what;
}

class HelpClosedBy : public ::testing::TestWithParam<Closing> {};

TEST_P(HelpClosedBy, KeyIsNoCommandAndTheListComesBackAsItWas) {
    TempDir dir;
    numbered_files(dir, 30);
    Keys ks = before_help();
    platform::KeyScript s = script(ks);
    // The whole list goes in as one burst, as with keys typed ahead. Nothing follows it, so the
    // checks see the list as the help screen left it.
    s.burst(GetParam().keys);
    RunResult r = run_zoetix({}, dir.path(), std::move(s));
    expect_as_before(r);
}

// A key that leaked through to the list would be caught by expect_as_before: Esc would set a
// status, K would write its prompt on row 23, Down would move the cursor off row 5 and Left would
// show page 1.
INSTANTIATE_TEST_SUITE_P(
    Browser, HelpClosedBy,
    ::testing::Values(Closing{"Esc does not quit", {kEsc}}, Closing{"a letter", {ch('x')}},
                      Closing{"K opens no prompt", {ch('K')}},
                      // Left's second code is 75, a K of its own if it were left over.
                      Closing{"an extended key, both codes", {kLeft}},
                      Closing{"keys typed ahead all go", {ch('x'), ch('K'), kDown, kEsc, kLeft}}),
    [](const auto& info) { return case_name(info.param.what); });

TEST(Help, KeysAfterItAreCommandsAgain) {
    TempDir dir;
    numbered_files(dir, 30);
    platform::KeyScript s = script(before_help());
    // The x closes the help and is spent. Down comes as a key of its own, not in the same burst,
    // and so moves the cursor from row 5 to 6.
    s.key(ch('x')).key(kDown);
    RunResult r = run_zoetix({}, dir.path(), std::move(s));
    EXPECT_EQ(cursor_row(r), 6);
}

}  // namespace
}  // namespace zoetix::testing
