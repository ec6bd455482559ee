// Which directories the chooser lists, in what order, and where each name stands.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "chooser_machine.h"
#include "numbered_dirs.h"

namespace zoetix::testing {
namespace {

using platform::KeyScript;
using zoetix::testing::TempDir;

int column_of(int slot) {
    return 17 * (slot / 24) + 1;
}
int row_of(int slot) {
    return slot % 24 + 1;
}

std::string numbered(const char* prefix, int i) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%03d", prefix, i);
    return name;
}

TEST(ChooserLayout, HundredTwentyNamesFillFiveColumnsOfTwentyFour) {
    TempDir d;
    dirs(d, "D", 118);  // with "." and "..": 120 names
    ChooserMachine m(d.path(), KeyScript{});
    ASSERT_EQ(m.run(), End::script_ended);
    for (int slot = 0; slot < 120; ++slot) {
        const std::string expected = slot == 0 ? "." : slot == 1 ? ".." : numbered("D", slot - 2);
        SCOPED_TRACE(expected);
        EXPECT_EQ(m.name_at(column_of(slot), row_of(slot)), expected);
        if (slot > 0) {
            EXPECT_EQ(m.cell(column_of(slot), row_of(slot)).attr, kWhiteOnBlack);
        }
    }
    EXPECT_EQ(m.name_at(69, 24), "D117");
}

TEST(ChooserLayout, TwentyFifthNameStandsAloneAtTheTopOfTheSecondColumn) {
    TempDir d;
    dirs(d, "D", 23);
    ChooserMachine m(d.path(), KeyScript{});
    ASSERT_EQ(m.run(), End::script_ended);
    EXPECT_EQ(m.name_at(1, 24), "D021");
    EXPECT_EQ(m.name_at(18, 1), "D022");
    EXPECT_EQ(m.text(18, 2, 4), "    ");
    EXPECT_EQ(m.text(35, 1, 4), "    ");
}

TEST(ChooserLayout, OnlyTheFirstHundredTwentyTheSearchReturnsAreSorted) {
    TempDir d;
    dirs(d, "Z", 118);
    // Last in the host's byte order, first by its DOS name: it is the 121st entry the search
    // returns, so it must not be listed even though it would sort first.
    d.dir("aaa");
    ChooserMachine m(d.path(), KeyScript{});
    ASSERT_EQ(m.run(), End::script_ended);
    EXPECT_EQ(m.name_at(1, 3), "Z000");
    EXPECT_EQ(m.name_at(69, 24), "Z117");
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(m.machine().screen.row_text(row).find("AAA"), std::string::npos) << row;
    }
}

TEST(ChooserLayout, NamesAreSortedByCharacterCodeWithTheDotsFirst) {
    TempDir d;
    // The search returns host byte order (0, A, C, b); the list is in DOS name order.
    for (const char* name : {"b", "A", "C", "0", "B1"}) d.dir(name);
    ChooserMachine m(d.path(), KeyScript{});
    ASSERT_EQ(m.run(), End::script_ended);
    const char* expected[] = {".", "..", "0", "A", "B", "B1", "C"};
    for (int row = 1; row <= 7; ++row) EXPECT_EQ(m.name_at(1, row), expected[row - 1]);
    EXPECT_EQ(m.name_at(1, 8), "");
}

TEST(ChooserLayout, TheRootListsNeitherDotNorDotDot) {
    ChooserMachine m("/", KeyScript{});
    ASSERT_EQ(m.run(), End::script_ended);
    bool tmp_listed = false;
    for (int slot = 0; slot < 120; ++slot) {
        const std::string name = m.name_at(column_of(slot), row_of(slot));
        EXPECT_NE(name, ".");
        EXPECT_NE(name, "..");
        tmp_listed = tmp_listed || name == "TMP";
    }
    EXPECT_TRUE(tmp_listed);
}

TEST(ChooserLayout, TwelveCharacterNameInTheLastCellEndsInColumnEightyWithoutScrolling) {
    TempDir d;
    dirs(d, "ABCDEFGH.", 118);  // ABCDEFGH.000 to ABCDEFGH.117
    KeyScript keys;
    for (int i = 0; i < 4; ++i) keys.key(platform::extended(platform::scan::kRight));
    for (int i = 0; i < 5; ++i) keys.key(platform::extended(platform::scan::kPgDn));
    ChooserMachine m(d.path(), std::move(keys));
    ASSERT_EQ(m.run(), End::script_ended);
    EXPECT_EQ(m.text(69, 24, 12), "ABCDEFGH.117");
    const Highlight h = m.highlight();
    EXPECT_EQ(h.col, 69);
    EXPECT_EQ(h.row, 24);
    EXPECT_EQ(h.width, 12);
    // Nothing moved up: "." still heads the first column, the status line is on row 25.
    EXPECT_EQ(m.name_at(1, 1), ".");
    EXPECT_EQ(m.cell(1, 1).attr, kWhiteOnBlack);
    EXPECT_EQ(m.text(1, 25, 3), "Use");
    EXPECT_EQ(m.text(69, 23, 12), "ABCDEFGH.116");
}

TEST(ChooserLayout, OnlyPlainDirectoriesAreListed) {
    TempDir d;
    d.dir("OPEN");
    d.dir(".secret");       // hidden
    d.dir("LOCKED", 0555);  // write-protected on the host; DOS gives directories no read-only bit
    d.file("FILE.TXT", "x");
    d.file("A.FLI", "x");
    ChooserMachine m(d.path(), KeyScript{});
    ASSERT_EQ(m.run(), End::script_ended);
    const char* expected[] = {".", "..", "LOCKED", "OPEN"};
    for (int row = 1; row <= 4; ++row) EXPECT_EQ(m.name_at(1, row), expected[row - 1]);
    EXPECT_EQ(m.name_at(1, 5), "");
    EXPECT_EQ(m.name_at(18, 1), "");
}

}  // namespace
}  // namespace zoetix::testing
