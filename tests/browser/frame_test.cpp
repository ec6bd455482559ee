// The main screen frame: every text at its place in its colours, the page counter, and
// that the frame leaves the page area alone.

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "browser/frame.h"
#include "platform/dos/dos.h"
#include "screen_reading.h"
#include "state/state.h"

namespace zoetix::testing {
namespace {

// One string the frame must show. Columns and rows count from 1. The length of the text sets how
// many cells are compared, so blanks at its end count too, in character and in colour.
struct FrameText {
    int col;
    int row;
    const char* text;
    std::uint8_t attr;
};

// The page figures hold for the three files the fixture makes. Each key letter sits in a field of
// nine cells from column 44, two blanks before it, so it lands in column 46 and the field ends
// just before the words at 53. In the last entry a blank must follow the second \xDB, because a
// hex escape swallows any hex digits that come after it.
const FrameText kFrame[] = {
    {40, 1, "Pages: 1", kLightBlue},
    {50, 1, "Current: 1", kLightRed},
    {65, 1, "F1 for Help/Info", kGrey},
    {40, 2, "Written by Quillon and Marwick ", kRed},
    {44, 12, "  O      ", kLightRed},
    {53, 12, "Play FLI Once ", kRed},
    {44, 13, "  Z      ", kLightRed},
    {53, 13, "Play All FLIs Once", kRed},
    {44, 14, "  A      ", kLightRed},
    {53, 14, "Play All FLIs", kRed},
    {44, 15, "  T      ", kLightRed},
    {53, 15, "Tag/Untag A FLI", kRed},
    {44, 16, "  G      ", kLightRed},
    {53, 16, "Play All Tagged FLIs-Repeat", kRed},
    {44, 17, "  B      ", kLightRed},
    {53, 17, "Play All Tagged FLIs Once", kRed},
    {44, 18, "  U      ", kLightRed},
    {53, 18, "Untag All FLIs", kRed},
    {44, 19, "  K      ", kLightRed},
    {53, 19, "Kill This File", kRed},
    {40, 21, "Use 1-9, PageUp, PageDown, Up, Down,", kGrey},
    {1, 22, "Press D to change Directory", kLightRed},
    {37, 22, "Left, Right, Home, End, O, Z, A, T, G, B, U", kGrey},
    {46, 23, "Space, and Enter to choose.", kGrey},
    {1, 25, "\xDB\xDB Press Esc to Quit, Space or Enter to Play \xDB\xDB", kLightBlue},
};

// gtest builds a new fixture for each test, so each one reads a run of its own, made without any
// key typed.
class Frame : public ::testing::Test {
  protected:
    void SetUp() override {
        numbered_files(dir_, 3);
        run_ = run_zoetix({}, dir_.path(), {});
    }
    // Declared before run_, so it is destroyed after it.
    TempDir dir_;
    RunResult run_;
};

TEST_F(Frame, EveryTextStandsAtItsPlaceInItsColours) {
    for (const FrameText& t : kFrame) {
        SCOPED_TRACE(t.text);
        // For "Pages: 1" this is 8, so columns 40 to 47 are checked.
        std::size_t n = std::strlen(t.text);
        EXPECT_EQ(run_.text_at(t.col, t.row, n), t.text);
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(run_.cell(t.col + static_cast<int>(i), t.row).attr, t.attr) << i;
        }
    }
}

// G loops each tagged file until a key and B plays each once: the legend says so beside
// each letter, wherever the row it stands on.
TEST_F(Frame, EachTaggedPlayLetterStandsBesideWhatItDoes) {
    const std::pair<char, const char*> does[] = {{'G', "Play All Tagged FLIs-Repeat"},
                                                 {'B', "Play All Tagged FLIs Once"}};
    for (const auto& [letter, words] : does) {
        SCOPED_TRACE(letter);
        // Rows count from 1, so 0 can stand for a letter that was not found.
        int found = 0;
        for (int row = 12; row <= 19; ++row) {
            if (run_.cell(46, row).ch == letter) found = row;
        }
        // Ends the test here, so that row 0 is not read below.
        ASSERT_NE(found, 0);
        // One cell more than the words is read and must be blank, so a longer text that merely
        // begins with them fails.
        EXPECT_EQ(run_.text_at(53, found, std::strlen(words) + 1), std::string(words) + " ");
    }
}

TEST_F(Frame, VerticalTitleEndsInAnEmptyCell) {
    const std::string title = "ZOETIX 2.00";
    // The title has 11 characters, one to a row, so it fills rows 3 to 13 of column 32 and row 14
    // is the cell after its end.
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(run_.cell(32, 3 + i).ch, static_cast<std::uint8_t>(title[i])) << i;
        EXPECT_EQ(run_.cell(32, 3 + i).attr, kLightBlue) << i;
    }
    std::uint8_t zero_cell = run_.cell(32, 14).ch;
    // A zero character and a blank are both accepted here.
    EXPECT_TRUE(zero_cell == 0 || zero_cell == ' ');
    // The rest of the column apart from row 25, where the bottom line runs through it: column 32
    // there holds the E of "Enter".
    for (int row : {1, 2, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}) {
        EXPECT_EQ(run_.cell(32, row).ch, ' ') << row;
    }
}

TEST_F(Frame, RowTwentyAndThePromptCornerStayBlank) {
    EXPECT_EQ(run_.row(20), std::string(80, ' '));
    // The deletion prompt is written on row 23, so this corner has to be blank until K is typed.
    for (int row : {23, 24}) EXPECT_EQ(run_.text_at(1, row, 31), std::string(31, ' '));
    // And the page area right of the names.
    for (int row = 1; row <= 19; ++row) EXPECT_EQ(run_.text_at(13, row, 19), std::string(19, ' '));
}

TEST_F(Frame, CursorIsHiddenAndNothingScrolled) {
    EXPECT_EQ(run_.screen.cursor_shape(), 0);
    // A scroll by one line would have carried the first name off the top row.
    EXPECT_EQ(run_.text_at(1, 1, 8), "F001.FLI");
}

// A number of files and the page field it must give. The field is compared with a blank after it.
struct PageCount {
    const char* what;
    int names;
    const char* field;
};

// gtest finds this by argument lookup and prints the label in place of the raw bytes of the
// struct.
void PrintTo(const PageCount& c, std::ostream* os) {
    *os << c.what;
}

class PageCountOf : public ::testing::TestWithParam<PageCount> {};

// A page holds 19 names. 219 names are 11 full pages, which is 209, and 10 more, so the field says
// 12.
TEST_P(PageCountOf, NamesDividedByNineteenRoundedUp) {
    TempDir dir;
    numbered_files(dir, GetParam().names);
    RunResult r = run_zoetix({}, dir.path(), {});
    std::string field = GetParam().field;
    // Without the extra blank, "Pages: 1" would also match the start of "Pages: 12".
    EXPECT_EQ(r.text_at(40, 1, field.size() + 1), field + " ");
    EXPECT_EQ(r.text_at(50, 1, 10), "Current: 1");
}

// The counts lie on both sides of a full page: 19 and 20, 38 and 39. The labels contain blanks,
// which gtest does not take in a test name, so they go through case_name.
INSTANTIATE_TEST_SUITE_P(Frame, PageCountOf,
                         ::testing::Values(PageCount{"1 name", 1, "Pages: 1"},
                                           PageCount{"19 names", 19, "Pages: 1"},
                                           PageCount{"20 names", 20, "Pages: 2"},
                                           PageCount{"38 names", 38, "Pages: 2"},
                                           PageCount{"39 names", 39, "Pages: 3"},
                                           PageCount{"219 names", 219, "Pages: 12"}),
                         [](const auto& info) { return case_name(info.param.what); });

// cl on its own: a second call changes nothing, and it draws around a full page.
TEST(FrameAlone, SecondCallLeavesTheScreenAndDrawsAroundThePage) {
    TempDir dir;
    Machine m(dir.path());
    reset_state();
    // count2 stands one above the number of names.
    count2 = 21;  // 20 names
    pagenum = 1;
    // Fills the page area by hand: a name of the full 12 characters from column 1 and a
    // three-digit number from column 20. The numbers run from 101 to 119, so a row that moved
    // would show.
    for (int r = 1; r <= 19; ++r) {
        dos::gotoxy(1, r);
        dos::cprintf("%s", "ABCDEFGH.FLI");
        dos::gotoxy(20, r);
        dos::cprintf("%d", 100 + r);
    }
    cl();
    auto first = m.screen().cells();
    EXPECT_EQ(pages, 2);
    cl();
    EXPECT_EQ(m.screen().cells(), first);
    // The cells equal those after the first call, so these checks speak for both calls.
    for (int r = 1; r <= 19; ++r) {
        EXPECT_EQ(m.text_at(1, r, 12), "ABCDEFGH.FLI") << r;
        EXPECT_EQ(m.text_at(20, r, 3), std::to_string(100 + r)) << r;
    }
    // What cl leaves behind: text written next without a gotoxy starts at column 1 of row 24 in
    // light red.
    EXPECT_EQ(m.screen().row(), 24);
    EXPECT_EQ(m.screen().col(), 1);
    EXPECT_EQ(m.screen().attr(), kLightRed);
}

}  // namespace
}  // namespace zoetix::testing
