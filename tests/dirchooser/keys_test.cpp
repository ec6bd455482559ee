// The chooser's keys: how each moves the highlight, and which keys do nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chooser_machine.h"
#include "numbered_dirs.h"

namespace zoetix::testing {
namespace {

using platform::character;
using platform::extended;
using platform::Key;
using platform::KeyScript;
using zoetix::testing::TempDir;
namespace scan = platform::scan;

const Key kUp = extended(scan::kUp);
const Key kDown = extended(scan::kDown);
const Key kPgUp = extended(scan::kPgUp);
const Key kPgDn = extended(scan::kPgDn);
const Key kLeft = extended(scan::kLeft);
const Key kRight = extended(scan::kRight);

std::vector<Key> repeat(Key k, int times) {
    // Parentheses again mean a count and a value: repeat(kDown, 3) is three separate presses.
    return std::vector<Key>(times, k);
}
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Only the position is given for the end of a case. The expected width is taken from the name that
// stands there.
struct KeyCase {
    const char* what;
    int names;  // names listed, "." and ".." included
    std::vector<Key> keys;
    int col;  // where the highlight ends
    int row;
};

// googletest uses this to print the parameter of a failing case by its description.
std::ostream& operator<<(std::ostream& os, const KeyCase& c) {
    return os << c.what;
}

class ChooserKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ChooserKeys, MoveTheHighlight) {
    const KeyCase& c = GetParam();
    TempDir d;
    // "." and ".." are listed as well, so 10 names need 8 directories. A case must therefore ask
    // for at least 2 names.
    dirs(d, "D", c.names - 2);
    KeyScript script;
    for (Key k : c.keys) script.key(k);
    ChooserMachine m(d.path(), std::move(script));
    ASSERT_EQ(m.run(), End::script_ended);
    const Highlight h = m.highlight();
    EXPECT_EQ(h.col, c.col);
    EXPECT_EQ(h.row, c.row);
    // The bar covers exactly the name, not the rest of its 17-column cell.
    EXPECT_EQ(h.width, static_cast<int>(m.name_at(c.col, c.row).size()));
    // Exactly one name is highlighted; the one the cursor left is white on black again.
    for (int row = 1; row <= 24; ++row) {
        for (int col = 1; col <= 80; ++col) {
            // Blanks are passed over, so the colours are checked only where a character stands.
            // Row 25 with the status line is outside the loop.
            if (m.cell(col, row).ch == ' ') continue;
            const bool under_cursor = row == c.row && col >= c.col && col < c.col + h.width;
            EXPECT_EQ(m.cell(col, row).attr, under_cursor ? kBlackOnGrey : kWhiteOnBlack)
                << col << "," << row;
        }
    }
}

// A column holds 24 names, and columns start at 1, 18, 35, 52 and 69. With 27 names, column 18
// holds names 25 to 27, so Page Down from its row 1 stops on row 3 and not on 6. With 50 names,
// column 35 has rows 1 and 2 only, so a second Right on row 3 stays in column 18. The capitals act
// as arrows because their character codes equal the scan codes: 'P' is 0x50, the code of Down, and
// 'H' is 0x48, the code of Up.
INSTANTIATE_TEST_SUITE_P(
    Table, ChooserKeys,
    ::testing::Values(
        KeyCase{"nothing pressed: the first name", 10, {}, 1, 1},
        KeyCase{"down one row", 10, {kDown}, 1, 2},
        KeyCase{"capital P is down", 10, {character('P')}, 1, 2},
        KeyCase{"down stops on the last name", 3, repeat(kDown, 3), 1, 3},
        KeyCase{"down stops on row 24", 30, repeat(kDown, 30), 1, 24},
        KeyCase{"up on row 1 stays", 10, {kUp}, 1, 1},
        KeyCase{"up one row", 10, {kDown, kDown, kUp}, 1, 2},
        KeyCase{"capital H is up", 10, {kDown, kDown, character('H')}, 1, 2},
        KeyCase{"page down five rows", 30, {kPgDn}, 1, 6},
        KeyCase{"capital Q is page down", 30, {character('Q')}, 1, 6},
        KeyCase{"page down stops on row 24", 30, repeat(kDown, 21) + std::vector{kPgDn}, 1, 24},
        KeyCase{"page down stops on the last name", 4, {kPgDn}, 1, 4},
        KeyCase{"page down stops on the last name of column 18", 27, {kRight, kPgDn}, 18, 3},
        KeyCase{"page up five rows", 30, repeat(kDown, 7) + std::vector{kPgUp}, 1, 3},
        KeyCase{"page up stops on row 1", 30, {kDown, kDown, kPgUp}, 1, 1},
        KeyCase{"page up from row 5 reaches row 1", 30, repeat(kDown, 4) + std::vector{kPgUp}, 1,
                1},
        KeyCase{"capital I is page up", 30, repeat(kDown, 7) + std::vector{character('I')}, 1, 3},
        KeyCase{"left in column 1 stays", 50, {kDown, kLeft}, 1, 2},
        KeyCase{"capital K is left", 50, {kDown, kRight, character('K')}, 1, 2},
        KeyCase{"right one column", 50, {kRight}, 18, 1},
        KeyCase{"capital M is right", 50, {character('M')}, 18, 1},
        KeyCase{"right stops at the last column", 50, repeat(kRight, 4), 35, 1},
        KeyCase{"right onto an empty row stays", 50, {kDown, kDown, kRight, kRight}, 18, 3},
        KeyCase{"right reaches the 25th name from row 1", 25, {kRight}, 18, 1},
        KeyCase{"right from row 2 with 25 names stays", 25, {kDown, kRight}, 1, 2},
        KeyCase{"right with 24 names does nothing", 24, {kRight}, 1, 1},
        KeyCase{"right through five full columns", 120, repeat(kRight, 5), 69, 1},
        KeyCase{"home, end and F1 do nothing",
                10,
                {kDown, kDown, extended(scan::kHome), extended(scan::kEnd), extended(scan::kF1)},
                1,
                3},
        KeyCase{"lower-case letters do nothing",
                30,
                {character('p'), character('q'), character('m'), character('h')},
                1,
                1}));

TEST(ChooserQuit, CtrlQEndsTheProgramWithStatusOneOnAClearScreen) {
    TempDir d;
    dirs(d, "D", 5);
    // '\x11' is the character code of Ctrl-Q. The step down before it shows that quitting works
    // away from the first name too.
    ChooserMachine m(d.path(), KeyScript{}.key(platform::extended(scan::kDown)).key('\x11'));
    // Set to another shape first, so that finding 2 at the end proves the exit path changed it.
    m.machine().screen.set_cursor_shape(0);
    ASSERT_EQ(m.run(), End::exited);
    EXPECT_EQ(m.exit_status(), 1);
    EXPECT_TRUE(m.screen_blank());
    // ASSERT stops at the first wrong cell; EXPECT could report every cell of the screen.
    for (const auto& cell : m.machine().screen.cells()) ASSERT_EQ(cell.attr, kWhiteOnBlack);
    EXPECT_EQ(m.machine().screen.cursor_shape(), 2);
}

TEST(ChooserQuit, CapitalQDoesNotQuit) {
    TempDir d;
    dirs(d, "D", 5);
    // 'Q' is taken as Page Down and 'q' does nothing, so neither may be mistaken for Ctrl-Q.
    ChooserMachine m(d.path(), KeyScript{}.key('Q').key('q'));
    EXPECT_EQ(m.run(), End::script_ended);
    // Both keys were really read, and the run did not stop before the second one.
    EXPECT_TRUE(m.backend().script_done());
}

// A directory removed before the program could hold it is no directory at all: nothing is
// listed, and no key may take the cursor out of the table or onto another slot.
TEST(ChooserNothingListed, KeysLeaveTheCursorOnTheFirstCell) {
    TempDir d;
    const std::string gone = d.dir("GONE");
    // Removed before the machine is constructed, so there is no directory left for it to open.
    std::filesystem::remove(gone);
    KeyScript script;
    // Right comes first and last: with an empty list, no slot to the right exists, and a cursor
    // that moved anyway would make the Enter below act on some other slot.
    for (Key k : {kRight, kRight, kPgDn, kDown, kLeft, kUp, kPgUp, kRight}) script.key(k);
    script.key('\r');
    ChooserMachine m(gone, std::move(script));
    ASSERT_EQ(m.run(), End::script_ended);
    // Whole rows are compared with blanks, so a stray name in any column fails.
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(m.text(1, row, 80), std::string(80, ' '));
    EXPECT_EQ(m.text(55, 25, 18), "No FLIs/FLCs Found");
    // Enter on an empty slot must not change the directory.
    EXPECT_EQ(m.machine().fs.host_cwd(), gone);
}

// One removed while it is current is still held: like every directory but the root it has
// "." and "..", and ".." leads out.
TEST(ChooserRemovedDirectory, ListsDotAndDotDotAndLeavesByDotDot) {
    TempDir d;
    d.file("A.FLI");
    const std::string gone = d.dir("GONE");
    // Here the order is the reverse of the test above: the machine is constructed while the
    // directory exists and keeps hold of it through the removal on the next line.
    ChooserMachine m(gone, KeyScript{}.key(kDown).key('\r'));
    std::filesystem::remove(gone);
    ASSERT_EQ(m.run(), End::script_ended);
    EXPECT_EQ(m.machine().fs.host_cwd(), d.path());
    // The text is one character shorter than "No FLIs/FLCs Found", which stood there before. The
    // blank at the end proves that its last letter was overwritten.
    EXPECT_EQ(m.text(55, 25, 18), "1 FLIs/FLCs Found ");
}

}  // namespace
}  // namespace zoetix::testing
