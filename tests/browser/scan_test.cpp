// The scan of the current directory: which files it lists, in which order, under which
// names, what it writes, and the empty directory's way into the chooser.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "browser/scan.h"
#include "platform/dos/dos.h"
#include "screen_reading.h"
#include "state/state.h"

namespace zoetix::testing {
namespace {

using namespace keys;

std::vector<std::string> listed_on_page(const RunResult& r) {
    std::vector<std::string> names;
    for (int row = 1; row <= 19; ++row) {
        std::string name = word_at(r, 1, row);
        if (name.empty()) break;
        names.push_back(name);
    }
    return names;
}

std::vector<std::string> listed(std::initializer_list<const char*> host_names) {
    TempDir dir;
    for (const char* name : host_names) dir.file(name);
    return listed_on_page(run_zoetix({}, dir.path(), {}));
}

using Names = std::vector<std::string>;

TEST(Scan, MergesBothKindsInOneByteOrder) {
    EXPECT_EQ(listed({"ZED.FLI", "ABC.FLC"}), (Names{"ABC.FLC", "ZED.FLI"}));
    EXPECT_EQ(listed({"X.FLI", "X.FLC"}), (Names{"X.FLC", "X.FLI"}));
    EXPECT_EQ(listed({"A1.FLI", "A.FLI", "AB.FLI", "AB.FLC"}),
              (Names{"A.FLI", "A1.FLI", "AB.FLC", "AB.FLI"}));
    EXPECT_EQ(listed({"B_1.FLI", "B-1.FLI", "B1.FLI", "B~.FLI"}),
              (Names{"B-1.FLI", "B1.FLI", "B_1.FLI", "B~.FLI"}));
}

TEST(Scan, OnlyOneKindAndASingleFile) {
    EXPECT_EQ(listed({"C.FLC", "A.FLC", "B.FLC"}), (Names{"A.FLC", "B.FLC", "C.FLC"}));
    EXPECT_EQ(listed({"C.FLI", "A.FLI"}), (Names{"A.FLI", "C.FLI"}));
    EXPECT_EQ(listed({"ONLY.FLC"}), (Names{"ONLY.FLC"}));
}

TEST(Scan, LeavesOutHiddenFilesDirectoriesAndOtherExtensions) {
    TempDir dir;
    dir.file("SHOWN.FLI");
    dir.file(".HIDDEN.FLI");
    dir.dir("DEMO.FLI");
    dir.dir("CLIPS.FLC");
    dir.file("NOTES.TXT");
    dir.file("ANIM.FL");
    dir.file("INNER/DEEP.FLI");
    std::string locked = dir.file("LOCKED.FLC");
    std::filesystem::permissions(
        locked, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    RunResult r = run_zoetix({}, dir.path(), {});
    EXPECT_EQ(listed_on_page(r), (Names{"LOCKED.FLC", "SHOWN.FLI"}));
    EXPECT_EQ(r.text_at(40, 1, 9), "Pages: 1 ");
}

TEST(Scan, HostNamesAppearAsTheirEightThreeNames) {
    EXPECT_EQ(listed({"zed.fli", "Boss Fight final.flc", "my.anim.fli", "X.FLC"}),
              (Names{"BOSSFI~1.FLC", "MYANIM~1.FLI", "X.FLC", "ZED.FLI"}));
    // A second name that upper-cases to the first gets an alias; control bytes never show.
    EXPECT_EQ(listed({"ABC.FLI", "abc.fli", "esc\x1b[2J.fli"}),
              (Names{"ABC.FLI", "ABC~1.FLI", "ESC2J~1.FLI"}));
}

// 230 files: the list keeps the 219 smallest names, whatever the search returned first
// (here every FLI file comes before the FLC files that sort ahead of them).
TEST(Scan, MoreThanTwoHundredNineteenKeepsTheSmallestNames) {
    TempDir dir;
    char name[16];
    for (int i = 0; i < 200; ++i) {
        std::snprintf(name, sizeof name, "B%03d.FLI", i);
        dir.file(name);
    }
    for (int i = 0; i < 30; ++i) {
        std::snprintf(name, sizeof name, "A%03d.FLC", i);
        dir.file(name);
    }
    std::vector<platform::Key> to_last(11, kRight);
    to_last.push_back(kEnd);
    RunResult r = run_zoetix({}, dir.path(), script(to_last));
    EXPECT_EQ(r.text_at(40, 1, 10), "Pages: 12 ");
    EXPECT_EQ(cursor_row(r), 10);
    EXPECT_EQ(word_at(r, 1, 10), "B188.FLI");  // 30 FLC names, then B000 to B188
    EXPECT_EQ(word_at(r, 1, 11), "");
    RunResult first = run_zoetix({}, dir.path(), {});
    EXPECT_EQ(word_at(first, 1, 1), "A000.FLC");
    EXPECT_EQ(word_at(first, 1, 19), "A018.FLC");
}

// The scan on its own: its messages and what it leaves in the state.
class ScanAlone : public ::testing::Test {
  protected:
    void SetUp() override { reset_state(); }
    TempDir dir_;
};

TEST_F(ScanAlone, WritesTheSearchMessageAndSetsTheCounts) {
    dir_.file("B.FLI");
    dir_.file("A.FLC");
    Machine m(dir_.path());
    dos::clrscr();
    scan();
    EXPECT_EQ(m.text_at(1, 1, 31), "Searching Directory for FLIs...");
    EXPECT_EQ(m.screen().cell(1, 1).attr, kLightRed);
    EXPECT_EQ(m.screen().row(), 3);
    EXPECT_EQ(m.screen().col(), 1);
    EXPECT_EQ(m.screen().cursor_shape(), 0);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(count2, 3);
    EXPECT_STREQ(flilist[1], "A.FLC");
    EXPECT_STREQ(flilist[2], "B.FLI");
    EXPECT_EQ(flilist[0][0], 0);
    EXPECT_EQ(flilist[3][0], 0);
}

TEST_F(ScanAlone, ClearsTheSlotsOfTheListBefore) {
    dir_.file("ONE.FLI");
    Machine m(dir_.path());
    for (int s = 0; s < kSlots; ++s) std::strcpy(flilist[s], "STALE.FLI");
    scan();
    EXPECT_STREQ(flilist[1], "ONE.FLI");
    for (int s : {0, 2, 100, 219}) {
        for (int i = 0; i < kNameSize; ++i) EXPECT_EQ(flilist[s][i], 0) << s;
    }
}

TEST_F(ScanAlone, EmptyDirectoryMessageAndBeep) {
    Machine m(dir_.path());
    dos::clrscr();
    scan();
    EXPECT_EQ(x, 1);
    noflis();
    EXPECT_EQ(m.text_at(1, 3, 28), "No .FLIs found in directory!");
    EXPECT_EQ(m.screen().cell(1, 3).attr, kLightRed);
    EXPECT_EQ(m.text_at(1, 2, 80), std::string(80, ' '));
    ASSERT_EQ(m.backend().tones().size(), 1u);
    EXPECT_EQ(m.backend().tones()[0].hz, 50u);
    EXPECT_EQ(m.backend().tones()[0].duration_ms(), 350);
}

// A directory with no animation file beeps, opens the chooser, and after it the new
// directory's list stands on page 1, row 1.
TEST(EmptyDirectory, GoesThroughTheChooserToAFreshScan) {
    TempDir dir;
    dir.file("README.TXT");
    dir.file("ANIMS/ONE.FLI");
    dir.file("ANIMS/TWO.FLI");
    // The chooser lists ".", ".." and ANIMS.
    RunResult chooser = run_zoetix({}, dir.path(), {});
    ASSERT_EQ(chooser.tones.size(), 1u);
    EXPECT_EQ(chooser.tones[0].hz, 50u);
    EXPECT_EQ(chooser.tones[0].start_ms, 0);
    EXPECT_EQ(chooser.tones[0].duration_ms(), 350);
    EXPECT_EQ(chooser.text_at(1, 25, 16), "Use Arrows/Enter");
    EXPECT_EQ(chooser.text_at(1, 3, 5), "ANIMS");

    RunResult r = run_zoetix({}, dir.path(), script({kDown, kDown, kEnter, kEsc}));
    EXPECT_FALSE(r.status.has_value());
    EXPECT_EQ(listed_on_page(r), (Names{"ONE.FLI", "TWO.FLI"}));
    EXPECT_EQ(cursor_row(r), 1);
    EXPECT_EQ(current_page(r), 1);
    EXPECT_EQ(r.host_cwd, dir.path() + "/ANIMS");
}

}  // namespace
}  // namespace zoetix::testing
