// The cursor moves and page changes of the main screen, at every edge, read back from the
// cells: which row is in cursor colours, which page the names and "Current: " show.

#include <gtest/gtest.h>

#include <vector>

#include "screen_reading.h"

namespace zoetix::testing {
namespace {

using namespace keys;

// Keys typed from the start, on row 1 of page 1, in a directory with the given number of files,
// and where they must lead.
struct Move {
    const char* what;
    int names;
    std::vector<platform::Key> keys;
    int page;  // expected page on screen
    int row;   // expected cursor row
};

void PrintTo(const Move& m, std::ostream* os) {
    *os << m.what;
}

// Round brackets matter here: they ask for n copies of k.
std::vector<platform::Key> repeat(platform::Key k, int n) {
    return std::vector<platform::Key>(n, k);
}

// Joins key lists inside the table. The first list is taken by value, so the caller's own stays as
// it was. A bare braced list cannot be an operand of +, hence the std::vector{...} in the entries.
std::vector<platform::Key> operator+(std::vector<platform::Key> a,
                                     const std::vector<platform::Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The name counts set the edges: 38 is two full pages, 22 leaves three names on page 2, 26 leaves
// seven, and 219 gives twelve pages with ten on the last. PgUp and PgDn move five rows but stop at
// the first and last name, so row 17 leads to 19 and not 22. Nineteen Downs are one more than the
// 18 that reach row 19. Left and Right go to row 1 even where there is no further page, while a
// digit acts only if it names another page that exists.
const Move kMoves[] = {
    {"Down from row 1", 38, {kDown}, 1, 2},
    {"Down on row 19 of a full page stays", 38, repeat(kDown, 19), 1, 19},
    {"Down on the last name stays", 3, repeat(kDown, 3), 1, 3},
    {"PgDn on the last name stays", 3, {kDown, kDown, kPgDn}, 1, 3},
    {"PgDn from row 1 of a full page", 38, {kPgDn}, 1, 6},
    {"PgDn from row 17 goes to 19", 38, repeat(kDown, 16) + std::vector{kPgDn}, 1, 19},
    {"PgDn on a last page of three names", 22, {kRight, kPgDn}, 2, 3},
    {"PgDn past the last name of one page", 4, {kPgDn}, 1, 4},
    {"PgUp from row 3 goes to 1", 38, {kDown, kDown, kPgUp}, 1, 1},
    {"PgUp from row 8 goes to 3", 38, repeat(kDown, 7) + std::vector{kPgUp}, 1, 3},
    {"PgUp from row 6 goes to 1", 38, repeat(kDown, 5) + std::vector{kPgUp}, 1, 1},
    {"PgUp from row 5 goes to 1", 38, repeat(kDown, 4) + std::vector{kPgUp}, 1, 1},
    {"Up on row 1 stays", 38, {kUp}, 1, 1},
    {"Up from row 4", 38, {kDown, kDown, kDown, kUp}, 1, 3},
    {"Home", 38, {kDown, kDown, kDown, kDown, kHome}, 1, 1},
    {"End on a full page", 38, {kEnd}, 1, 19},
    {"End on a last page of seven names", 26, {kRight, kEnd}, 2, 7},
    {"End on a single full page", 19, {kEnd}, 1, 19},
    {"Right to the next page, row 1", 40, {kDown, kRight}, 2, 1},
    {"Right on the last page redraws it on row 1", 25, {kRight, kDown, kRight}, 2, 1},
    {"Left on the first page redraws it on row 1", 25, {kDown, kDown, kLeft}, 1, 1},
    {"Left back from page 2", 25, {kRight, kDown, kLeft}, 1, 1},
    {"digit 3 with two pages does nothing", 38, {kDown, ch('3')}, 1, 2},
    {"digit of the page shown does nothing", 38, {kRight, kDown, ch('2')}, 2, 2},
    {"digit 1 from page 2", 38, {kRight, kDown, ch('1')}, 1, 1},
    {"digit 5 with five pages", 90, {ch('5')}, 5, 1},
    {"digit 6 with six pages", 100, {kDown, ch('6')}, 6, 1},
    {"digit 7 with six pages does nothing", 100, {kDown, ch('7')}, 1, 2},
    {"digit 9 with twelve pages", 219, {ch('9')}, 9, 1},
    {"digit 0 is no page", 219, {kDown, ch('0')}, 1, 2},
    {"Right to page 12", 219, repeat(kRight, 11), 12, 1},
    {"Right stays on page 12", 219, repeat(kRight, 13), 12, 1},
    {"End on page 12 of ten names", 219, repeat(kRight, 11) + std::vector{kEnd}, 12, 10},
    {"Down stops at the last name of page 12", 219, repeat(kRight, 11) + repeat(kDown, 12), 12, 10},
    {"PgDn stops at the last name of page 12", 219,
     repeat(kRight, 11) + std::vector{kDown, kDown, kDown, kDown, kDown, kDown, kPgDn}, 12, 10},
    {"End on page 11, not the last", 219, repeat(kRight, 10) + std::vector{kEnd}, 11, 19},
    {"Left from page 10", 219, repeat(kRight, 9) + std::vector{kLeft}, 9, 1},
    {"a key in neither table does nothing", 38, {kDown, ch('x'), ch('#')}, 1, 2},
    {"an extended key in neither table does nothing",
     38,
     {kDown, platform::extended(platform::scan::kF11)},
     1,
     2},
};

class CursorAndPage : public ::testing::TestWithParam<Move> {};

TEST_P(CursorAndPage, LandsWhereTheRulesSay) {
    const Move& m = GetParam();
    TempDir dir;
    numbered_files(dir, m.names);
    RunResult r = run_zoetix({}, dir.path(), script(m.keys));
    // If the program had quit, the checks below would not be reading the main screen.
    ASSERT_FALSE(r.status.has_value());
    EXPECT_EQ(current_page(r), m.page);
    // The number of the first name on the page: 1 for page 1, 20 for page 2, 210 for page 12.
    int first = 19 * (m.page - 1) + 1;
    EXPECT_EQ(word_at(r, 1, 1), numbered(first));
    EXPECT_EQ(cursor_row(r), m.row);
    // The cursor line is the name under it, and only the name is in cursor colours.
    std::string name = numbered(first + m.row - 1);
    // On page 2, row 7, this is name 20 + 7 - 1 = 26.
    EXPECT_EQ(word_at(r, 1, m.row), name);
    // These names are eight characters long, as F001.FLI is, so column 9 is the first cell past
    // the cursor bar.
    for (int c = 1; c <= 8; ++c) EXPECT_EQ(r.cell(c, m.row).attr, kCursor) << c;
    EXPECT_NE(r.cell(9, m.row).attr, kCursor);
    // Every other name of the page is white on black; the rows after the last are blank.
    for (int row = 1; row <= 19; ++row) {
        // The cursor row has its own colours and was checked above.
        if (row == m.row) continue;
        int s = first + row - 1;
        // With 22 names, page 2 has s running from 20 to 38: rows 1 to 3 hold names and rows 4 to
        // 19 must be blank, even though page 1 had filled them.
        if (s <= m.names) {
            EXPECT_EQ(word_at(r, 1, row), numbered(s)) << row;
            EXPECT_EQ(r.cell(1, row).attr, kWhite) << row;
        } else {
            EXPECT_EQ(r.text_at(1, row, 31), std::string(31, ' ')) << row;
        }
    }
}

// gtest wants each name in a suite to be different, so a new entry needs a label of its own.
INSTANTIATE_TEST_SUITE_P(Browser, CursorAndPage, ::testing::ValuesIn(kMoves),
                         [](const auto& info) { return case_name(info.param.what); });

TEST(Pages, RightFromPageFiveOfOneHundredTwenty) {
    TempDir dir;
    numbered_files(dir, 120);
    RunResult r = run_zoetix({}, dir.path(), script({ch('5'), kRight}));
    EXPECT_EQ(r.text_at(50, 1, 11), "Current: 6 ");
    // "Current: " takes nine cells from column 50, so the number starts in column 59.
    EXPECT_EQ(r.cell(59, 1).attr, kLightRed);
    // Five pages of 19 come before page 6, so its row 1 holds name 96.
    for (int row = 1; row <= 19; ++row) EXPECT_EQ(word_at(r, 1, row), numbered(95 + row));
    EXPECT_EQ(cursor_row(r), 1);
}

// A digit from a two-digit page writes a shorter number over the longer one.
TEST(Pages, DigitFromPageTenLeavesNoDigitBehind) {
    TempDir dir;
    numbered_files(dir, 219);
    RunResult r = run_zoetix(
        {}, dir.path(),
        script({kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight, ch('3')}));
    // Column 60 held the 0 of "10" and must be blank again.
    EXPECT_EQ(r.text_at(50, 1, 12), "Current: 3  ");
    EXPECT_EQ(r.text_at(40, 1, 10), "Pages: 12 ");
    // Two full pages, 38 names, come before page 3.
    EXPECT_EQ(word_at(r, 1, 1), numbered(39));
}

TEST(Pages, PageTwelveShowsItsTenNamesAndBlankRowsBelow) {
    TempDir dir;
    numbered_files(dir, 219);
    std::vector<platform::Key> ks(11, kRight);
    RunResult r = run_zoetix({}, dir.path(), script(ks));
    EXPECT_EQ(r.text_at(50, 1, 12), "Current: 12 ");
    // Eleven full pages hold 209 names, so row 1 shows name 210 and row 10 the last, 219.
    for (int row = 1; row <= 10; ++row) EXPECT_EQ(word_at(r, 1, row), numbered(209 + row));
    // Page 11 was shown just before and had names on these rows.
    for (int row = 11; row <= 19; ++row) {
        EXPECT_EQ(r.text_at(1, row, 31), std::string(31, ' ')) << row;
    }
}

// Plain codes equal to the second codes of extended keys are letters, not moves.
struct Twin {
    const char* what;
    // The plain character whose code equals the second code of the extended key: Up sends 0 and
    // then 72, and 72 alone is H.
    platform::Key letter;
    platform::Key extended;
    // Counted from row 10 of page 1. For Right it is row 1 of the next page.
    int row_after_extended;
};

void PrintTo(const Twin& t, std::ostream* os) {
    *os << t.what;
}

class LetterOrExtended : public ::testing::TestWithParam<Twin> {};

TEST_P(LetterOrExtended, ToldApartByTheLeadingZero) {
    TempDir dir;
    numbered_files(dir, 40);
    // From row 10 of page 1.
    std::vector<platform::Key> to_row_ten(9, kDown);
    // Nine Downs from row 1. Row 10 lies far enough from both ends that PgUp and PgDn move their
    // full five rows, to 5 and 15.
    auto with = [&](platform::Key k) {
        // A copy for each run, because the lambda holds to_row_ten by reference and the key added
        // for one run must not reach the next.
        auto ks = to_row_ten;
        ks.push_back(k);
        return run_zoetix({}, dir.path(), script(ks));
    };
    RunResult by_extended = with(GetParam().extended);
    EXPECT_EQ(cursor_row(by_extended), GetParam().row_after_extended);
    RunResult by_letter = with(GetParam().letter);
    // The letter may be a command itself, as O and G are, but page and row must stay as they were.
    EXPECT_EQ(current_page(by_letter), 1);
    EXPECT_EQ(cursor_row(by_letter), 10);
}

// Left and K are not in this table, because K puts up the deletion prompt; they have a test of
// their own below.
INSTANTIATE_TEST_SUITE_P(
    Browser, LetterOrExtended,
    ::testing::Values(Twin{"O or End", ch('O'), kEnd, 19}, Twin{"G or Home", ch('G'), kHome, 1},
                      Twin{"H or Up", ch('H'), kUp, 9}, Twin{"P or Down", ch('P'), kDown, 11},
                      Twin{"I or PgUp", ch('I'), kPgUp, 5}, Twin{"Q or PgDn", ch('Q'), kPgDn, 15},
                      Twin{"M or Right", ch('M'), kRight, 1}),
    [](const auto& info) { return case_name(info.param.what); });

TEST(LetterOrExtended, KDeletesWhileLeftChangesThePage) {
    TempDir dir;
    numbered_files(dir, 40);
    // Both runs go to page 2 first. On page 1 Left would stay there, and its page change could not
    // be seen.
    RunResult left = run_zoetix({}, dir.path(), script({kRight, kLeft}));
    EXPECT_EQ(current_page(left), 1);
    RunResult k = run_zoetix({}, dir.path(), script({kRight, ch('K')}));
    EXPECT_EQ(current_page(k), 2);
    // The prompt names the file under the cursor, name 20 on row 1 of page 2. The run ends with it
    // unanswered.
    EXPECT_EQ(k.text_at(1, 23, 20), "DELETE --- F020.FLI ");
}

TEST(LetterOrExtended, MIsNoPageChange) {
    TempDir dir;
    numbered_files(dir, 40);
    // 40 names make three pages, so a letter taken for Right would show page 2.
    RunResult r = run_zoetix({}, dir.path(), script({ch('M'), ch('m')}));
    EXPECT_EQ(current_page(r), 1);
}

// A play key ends the pass; the next one shows the same page with the cursor on the same row.
TEST(PassWithoutScan, PlayKeyComesBackOnTheSamePageAndRow) {
    TempDir dir;
    numbered_files(dir, 60);
    // The digit lands on row 1 of page 3 and eleven Downs lead to row 12, which holds name 38 + 12
    // = 50. Neither is where a fresh start would put the cursor, so a pass that lost its place
    // would show.
    std::vector<platform::Key> ks{ch('3')};
    for (int i = 0; i < 11; ++i) ks.push_back(kDown);
    ks.push_back(kEnter);
    auto s = script(ks);
    RunResult r = run_zoetix({}, dir.path(), std::move(s));
    EXPECT_EQ(current_page(r), 3);
    EXPECT_EQ(cursor_row(r), 12);
    EXPECT_EQ(word_at(r, 1, 12), numbered(50));
    // 60 names are three full pages and three more.
    EXPECT_EQ(r.text_at(40, 1, 8), "Pages: 4");
}

}  // namespace
}  // namespace zoetix::testing
