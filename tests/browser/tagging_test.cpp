// Tag order numbers: T tags in order and untags with renumbering, U clears them, and the
// numbers stand at column 20 of their files' rows whatever page changes come between.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "screen_reading.h"
#include "state/state.h"

namespace zoetix::testing {
namespace {

using namespace keys;
using Tags = std::map<int, int>;  // list slot -> tag order number

constexpr platform::Key kT = ch('T');

// The left operand is taken by value, so the named sequence a test starts from stays as it was.
// times(kT, 3) + Keys{kHome, kT} gives five keys: T, T, T, Home, T.
Keys operator+(Keys a, const Keys& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Keys times(platform::Key k, int n) {
    // The parentheses choose the constructor that takes a count and a value; braces would ask for
    // a list of elements.
    return Keys(n, k);
}

// The tag numbers of the state, slot by slot; and whether they are exactly 1 to k with `ft`
// k + 1.
Tags state_tags() {
    Tags tags;
    for (int s = 0; s < kSlots; ++s) {
        // Untagged slots stay out of the map, so comparing it with an expected map also proves
        // that no other slot carries a number.
        if (flitag[s] != 0) tags[s] = flitag[s];
    }
    return tags;
}

// Checks what must hold after any sequence of keys: tags sit only on slots from 1 to count2 - 1,
// and their numbers have no gap and no duplicate.
void expect_invariant() {
    Tags tags = state_tags();
    std::vector<int> numbers;
    for (auto [slot, number] : tags) {
        EXPECT_GE(slot, 1);
        EXPECT_LT(slot, count2);
        numbers.push_back(number);
    }
    // The map is ordered by slot, not by number. Tags {10: 1, 1: 2, 3: 3} arrive here as 2, 3, 1
    // and must be sorted before they can be held against 1, 2, 3.
    std::sort(numbers.begin(), numbers.end());
    for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], int(i) + 1);
    // ft is the number the next tag will get, so it is 1 when nothing is tagged.
    EXPECT_EQ(ft, int(numbers.size()) + 1);
}

// Column 20 of every row of the page shows its slot's number in light red, or nothing.
void expect_tag_column(const RunResult& r, int page) {
    for (int row = 1; row <= 19; ++row) {
        // Slots count from 1 over pages of 19 rows: page 2, row 1 is slot 20, and page 6, row 5 is
        // slot 100.
        int s = 19 * (page - 1) + row;
        // The last page can have rows whose slot would lie past the table. They are expected
        // blank, and flitag is not read beyond its end.
        int t = s < kSlots ? flitag[s] : 0;
        SCOPED_TRACE("row " + std::to_string(row));
        if (t == 0) {
            // All five columns of the field are compared, so a digit left over from a number that
            // was removed fails here.
            EXPECT_EQ(r.text_at(20, row, 5), "     ");
        } else {
            std::string number = std::to_string(t);
            EXPECT_EQ(word_at(r, 20, row), number);
            for (std::size_t i = 0; i < number.size(); ++i) {
                EXPECT_EQ(r.cell(20 + int(i), row).attr, kLightRed);
            }
        }
    }
}

// One run from a fresh start: names is how many files the directory gets, keys is what is pressed,
// and the remaining fields are what must stand at the end.
struct Sequence {
    const char* what;
    int names;
    Keys keys;
    Tags tags;
    int ft;
    int page;
    int row;
};

// T on an untagged name tags it and steps down a row, except on the last name or row 19; T on a
// tagged name removes the tag, lowers each higher number by one and stays. A page change puts the
// cursor on row 1. In "untag on page 1 renumbers page 2", slots 1, 20 and 21 get 1, 2 and 3; Left
// returns to slot 1, T removes its tag, and 20 and 21 drop to 1 and 2, with ft at 3.
const Sequence kSequences[] = {
    {"A, B, C tagged", 10, times(kT, 3), {{1, 1}, {2, 2}, {3, 3}}, 4, 1, 4},
    {"A, B, C tagged, then A untagged",
     10,
     times(kT, 3) + Keys{kHome, kT},
     {{2, 1}, {3, 2}},
     3,
     1,
     1},
    {"... then D tagged",
     10,
     times(kT, 3) + Keys{kHome, kT, kDown, kDown, kDown, kT},
     {{2, 1}, {3, 2}, {4, 3}},
     4,
     1,
     5},
    {"the highest untagged changes no other",
     10,
     times(kT, 3) + Keys{kUp, kT},
     {{1, 1}, {2, 2}},
     3,
     1,
     3},
    {"untagging renumbers the last name of the list",
     3,
     Keys{kT, kEnd, kT, kHome, kT},
     {{3, 1}},
     2,
     1,
     1},
    {"the middle one untagged", 10, times(kT, 3) + Keys{kUp, kUp, kT}, {{1, 1}, {3, 2}}, 3, 1, 2},
    {"tagged out of list order",
     10,
     Keys{kEnd, kT, kHome, kT, kDown, kT},
     {{10, 1}, {1, 2}, {3, 3}},
     4,
     1,
     4},
    {"out of order, the first untagged",
     10,
     Keys{kEnd, kT, kHome, kT, kDown, kT, kEnd, kT},
     {{1, 1}, {3, 2}},
     3,
     1,
     10},
    {"the last name tagged stays under the cursor", 3, Keys{kEnd, kT}, {{3, 1}}, 2, 1, 3},
    {"the last name tagged twice is untagged", 3, Keys{kEnd, kT, kT}, {}, 1, 1, 3},
    {"row 19 of a full page: no step to the next page", 38, Keys{kEnd, kT}, {{19, 1}}, 2, 1, 19},
    {"row 19 tagged twice", 38, Keys{kEnd, kT, kT}, {}, 1, 1, 19},
    {"a whole page tagged in order",
     38,
     times(kT, 19),
     {{1, 1},
      {2, 2},
      {3, 3},
      {4, 4},
      {5, 5},
      {6, 6},
      {7, 7},
      {8, 8},
      {9, 9},
      {10, 10},
      {11, 11},
      {12, 12},
      {13, 13},
      {14, 14},
      {15, 15},
      {16, 16},
      {17, 17},
      {18, 18},
      {19, 19}},
     20,
     1,
     19},
    {"untag on page 1 renumbers page 2",
     40,
     Keys{kT, kRight, kT, kT, kLeft, kT, kRight},
     {{20, 1}, {21, 2}},
     3,
     2,
     1},
    {"tags survive page changes",
     40,
     Keys{kT, kT, kRight, kT, kLeft},
     {{1, 1}, {2, 2}, {20, 3}},
     4,
     1,
     1},
    {"U clears every tag and keeps page and row", 40, Keys{kRight, kT, kT, ch('u')}, {}, 1, 2, 3},
    {"U with nothing tagged", 40, Keys{kDown, ch('U')}, {}, 1, 1, 2},
    {"tag after U starts at 1", 40, Keys{kT, kT, ch('U'), kT}, {{3, 1}}, 2, 1, 4},
    {"lower-case t", 10, Keys{ch('t'), ch('t')}, {{1, 1}, {2, 2}}, 3, 1, 3},
    {"tags survive the help screen", 10, Keys{kT, kT, kF1, ch('x')}, {{1, 1}, {2, 2}}, 3, 1, 3},
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// Sequence. Without it a failing case would be printed as raw bytes.
void PrintTo(const Sequence& q, std::ostream* os) {
    *os << q.what;
}

class TagSequence : public ::testing::TestWithParam<Sequence> {};

TEST_P(TagSequence, NumbersAndNextNumber) {
    const Sequence& q = GetParam();
    TempDir dir;
    numbered_files(dir, q.names);
    RunResult r = run_zoetix({}, dir.path(), script(q.keys));
    ASSERT_FALSE(r.status.has_value());
    // The run leaves its tags in the global state, which is read here directly. The screen is
    // compared with that state further down, which ties it to the table as well.
    EXPECT_EQ(state_tags(), q.tags);
    EXPECT_EQ(ft, q.ft);
    expect_invariant();
    EXPECT_EQ(current_page(r), q.page);
    EXPECT_EQ(cursor_row(r), q.row);
    expect_tag_column(r, q.page);
}

// The test names are made from the what texts, which contain spaces and commas that a test name
// may not have. Two cases that end up with the same name would be refused by googletest.
INSTANTIATE_TEST_SUITE_P(Browser, TagSequence, ::testing::ValuesIn(kSequences),
                         [](const auto& info) { return case_name(info.param.what); });

TEST(Tagging, NumberOnTheCursorRowStaysLightRedOnBlack) {
    TempDir dir;
    numbered_files(dir, 5);
    // T tags row 1 and moves to row 2, so Up is needed to bring the cursor back onto the tagged
    // row.
    RunResult r = run_zoetix({}, dir.path(), script({ch('T'), kUp}));
    EXPECT_EQ(cursor_row(r), 1);
    EXPECT_EQ(r.cell(1, 1).attr, kCursor);
    EXPECT_EQ(r.cell(20, 1), (platform::Cell{'1', kLightRed}));
    EXPECT_EQ(r.cell(21, 1).ch, ' ');
}

// 100 files tagged: the three-digit number and its two spaces fill columns 20 to 24, and
// untagging blanks exactly that field.
TEST(Tagging, ThreeDigitNumbers) {
    TempDir dir;
    numbered_files(dir, 120);
    Keys ks;
    // The nineteenth T of a page leaves the cursor on row 19, and Right then opens the next page
    // at row 1. Five pages tag slots 1 to 95, so from here on slot and tag number are equal.
    for (int page = 1; page <= 5; ++page) ks = ks + times(kT, 19) + Keys{kRight};
    ks = ks + times(kT, 5);  // slots 96 to 100 on page 6
    RunResult tagged = run_zoetix({}, dir.path(), script(ks));
    EXPECT_EQ(flitag[100], 100);
    EXPECT_EQ(tagged.text_at(20, 5, 5), "100  ");
    EXPECT_EQ(tagged.text_at(20, 4, 5), "99   ");
    expect_tag_column(tagged, 6);

    // The last T left the cursor on row 6. One Up reaches slot 100, which has the highest number,
    // so no other number changes and ft falls from 101 to 100.
    RunResult untagged = run_zoetix({}, dir.path(), script(ks + Keys{kUp, kT}));
    EXPECT_EQ(untagged.text_at(20, 5, 6), "      ");
    EXPECT_EQ(ft, 100);
    expect_invariant();
    expect_tag_column(untagged, 6);

    // A lower number untagged: 100 becomes 99 with nothing of it left behind.
    RunResult renumbered = run_zoetix({}, dir.path(), script(ks + Keys{kUp, kUp, kT}));
    // Two steps up reach slot 99. Its row goes blank and slot 100 takes over number 99, one digit
    // shorter than what stood there.
    EXPECT_EQ(renumbered.text_at(20, 5, 5), "99   ");
    EXPECT_EQ(renumbered.text_at(20, 4, 5), "     ");
    expect_invariant();
    expect_tag_column(renumbered, 6);
}

TEST(Tagging, EveryRunStartsWithNoTagAndNumberOne) {
    TempDir dir;
    numbered_files(dir, 5);
    // SUB needs a file of its own, because a directory without animations would lead into the
    // chooser and T would have nothing to tag.
    dir.file("SUB/A.FLI");
    // This run leaves three tags and ft at 4 in the globals, which the runs below share because
    // they are in the same process.
    run_zoetix({}, dir.path(), script({ch('T'), ch('T'), ch('T')}));
    for (const char* arg : {"SUB", "NOSUCH", "D:\\X"}) {
        RunResult r = run_zoetix({arg}, dir.path(), script({ch('T')}));
        // Whatever the argument leads to, the first T must write 1 on row 1 and leave ft at 2.
        // Numbers carried over from the run before would show up as 4 and 5.
        EXPECT_EQ(r.cell(20, 1).ch, '1') << arg;
        EXPECT_EQ(ft, 2) << arg;
    }
}

}  // namespace
}  // namespace zoetix::testing
