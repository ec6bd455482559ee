// The status line: the hint and how many animation files the current directory holds.

#include <gtest/gtest.h>

#include <string>

#include "chooser_machine.h"
#include "temp_dir.h"

namespace zoetix::testing {
namespace {

using platform::KeyScript;
using zoetix::testing::TempDir;

// The hint is 54 characters long, so from column 1 it fills columns 1 to 54 and the count follows
// directly at column 55.
constexpr const char* kHint = "Use Arrows/Enter To Change Dir/ESC When Done/^Q Quits/";

// Compares the text as one string, then the attribute cell by cell, so a failure names the column
// with the wrong colour.
void expect_text(const ChooserMachine& m, int col, int row, const std::string& text, int attr) {
    EXPECT_EQ(m.text(col, row, static_cast<int>(text.size())), text);
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
        EXPECT_EQ(m.cell(col + i, row).attr, attr) << "column " << col + i;
    }
}

TEST(ChooserStatusLine, CountsTheAnimationFilesInYellowAfterTheHint) {
    TempDir d;
    d.file("A.FLI", "x");
    d.file("b.flc", "x");
    d.file("C.FLI", "x");
    // These last three must not add to the count of 3: another extension, a leading dot, and a
    // directory despite its .FLI name.
    d.file("D.TXT", "x");
    d.file(".hidden.fli", "x");
    d.dir("DIR.FLI");
    ChooserMachine m(d.path(), KeyScript{});
    ASSERT_EQ(m.run(), End::script_ended);
    expect_text(m, 1, 25, kHint, 0x09);  // light blue on black
    expect_text(m, 55, 25, "3 FLIs/FLCs Found", 0x0E);
    // The 17 characters of the count end at column 71; the rest up to column 80 must be blank.
    EXPECT_EQ(m.text(72, 25, 9), std::string(9, ' '));
}

TEST(ChooserStatusLine, NoAnimationFileBlinksInLightRed) {
    TempDir d;
    d.file("README.TXT", "x");
    ChooserMachine m(d.path(), KeyScript{});
    ASSERT_EQ(m.run(), End::script_ended);
    expect_text(m, 1, 25, kHint, 0x09);
    // 0x8C is the blink bit 0x80 plus light red 0x0C on black.
    expect_text(m, 55, 25, "No FLIs/FLCs Found", 0x8C);
    EXPECT_EQ(m.text(73, 25, 8), std::string(8, ' '));
}

}  // namespace
}  // namespace zoetix::testing
