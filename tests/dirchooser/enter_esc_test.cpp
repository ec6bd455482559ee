// Going into directories with Enter, and leaving with Esc.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "../dosfs/child_process.h"
#include "chooser_machine.h"
#include "state/state.h"
#include "temp_dir.h"

namespace zoetix::testing {
namespace {

using platform::KeyScript;
using zoetix::testing::TempDir;

const platform::Key kDown = platform::extended(platform::scan::kDown);

class ChooserEnterEsc : public ::testing::Test {
  protected:
    void SetUp() override {
        // ".", "..", "OTHER", "SUB"; SUB holds two animation files and DEEP.
        d.dir("OTHER");
        d.dir("SUB/DEEP");
        d.file("SUB/ONE.FLI", "x");
        d.file("SUB/TWO.FLC", "x");
        zoetix::reset_state();
        // Two tags set out of slot order, with the next number at 3, make a consistent state that
        // differs from the reset one. Both tags_cleared and tags_kept therefore say something
        // about what durr did.
        zoetix::flitag[1] = 2;
        zoetix::flitag[7] = 1;
        zoetix::ft = 3;
    }
    // The state is global, so tags left here would leak into whichever test runs next in the
    // process.
    void TearDown() override { zoetix::reset_state(); }

    // Clearing has two halves, the numbers in flitag and the counter ft. Zeroed tags with ft still
    // at 3 would start the next tagging at 3.
    static bool tags_cleared() {
        return std::all_of(std::begin(zoetix::flitag), std::end(zoetix::flitag),
                           [](int t) { return t == 0; }) &&
               zoetix::ft == 1;
    }
    static bool tags_kept() {
        return zoetix::flitag[1] == 2 && zoetix::flitag[7] == 1 && zoetix::ft == 3;
    }

    TempDir d;
};

TEST_F(ChooserEnterEsc, EnterGoesIntoTheHighlightedDirectoryAndDotDotComesBack) {
    // The names stand in rows 1 to 4 as ".", "..", OTHER and SUB, so three steps down reach SUB.
    KeyScript into_sub = KeyScript{}.key(kDown).key(kDown).key(kDown).key('\r');
    ChooserMachine m(d.path(), std::move(into_sub));
    // Enter does not leave the chooser. It lists the new directory and waits for a key again,
    // which is where the script runs out.
    ASSERT_EQ(m.run(), End::script_ended);
    EXPECT_EQ(m.machine().fs.host_cwd(), d.path("SUB"));
    EXPECT_EQ(m.name_at(1, 1), ".");
    EXPECT_EQ(m.name_at(1, 2), "..");
    EXPECT_EQ(m.name_at(1, 3), "DEEP");
    EXPECT_EQ(m.name_at(1, 4), "");
    // ONE.FLI and TWO.FLC are counted together.
    EXPECT_EQ(m.text(55, 25, 17), "2 FLIs/FLCs Found");
    const Highlight h = m.highlight();
    EXPECT_EQ(h.col, 1);
    EXPECT_EQ(h.row, 1);
    // The highlight is as wide as the name under it, here the single character of ".".
    EXPECT_EQ(h.width, 1);

    KeyScript there_and_back = KeyScript{}.key(kDown).key(kDown).key(kDown).key('\r');
    // After Enter the cursor is on row 1 again, so one step down is enough to reach "..".
    there_and_back.key(kDown).key('\r');
    ChooserMachine back(d.path(), std::move(there_and_back));
    ASSERT_EQ(back.run(), End::script_ended);
    EXPECT_EQ(back.machine().fs.host_cwd(), d.path());
    EXPECT_EQ(back.name_at(1, 3), "OTHER");
    EXPECT_EQ(back.name_at(1, 4), "SUB");
    EXPECT_EQ(back.text(55, 25, 18), "No FLIs/FLCs Found");
    EXPECT_EQ(back.highlight().row, 1);
}

TEST_F(ChooserEnterEsc, EnterOnDotStartsOverInTheSameDirectory) {
    // Into OTHER, down to its "..", back up to "." and Enter there.
    KeyScript keys = KeyScript{}.key(kDown).key(kDown).key('\r').key(kDown);
    keys.key(platform::extended(platform::scan::kUp)).key('\r');
    ChooserMachine m(d.path(), std::move(keys));
    ASSERT_EQ(m.run(), End::script_ended);
    EXPECT_EQ(m.machine().fs.host_cwd(), d.path("OTHER"));
    EXPECT_EQ(m.name_at(1, 2), "..");
    EXPECT_EQ(m.name_at(1, 3), "");
    EXPECT_EQ(m.highlight().row, 1);
}

TEST_F(ChooserEnterEsc, EscWithAnimationFilesReturnsOnABlankScreenWithTheTagsCleared) {
    // The start directory has no animation files, so the script must first enter SUB for Esc to be
    // able to leave.
    KeyScript keys = KeyScript{}.key(kDown).key(kDown).key(kDown).key('\r').key('\x1b');
    ChooserMachine m(d.path(), std::move(keys));
    ASSERT_EQ(m.run(), End::returned);
    EXPECT_EQ(m.machine().fs.host_cwd(), d.path("SUB"));
    EXPECT_TRUE(m.screen_blank());
    EXPECT_EQ(m.machine().screen.attr(), kWhiteOnBlack);
    EXPECT_TRUE(tags_cleared());
    EXPECT_TRUE(m.backend().tones().empty());
}

TEST_F(ChooserEnterEsc, EscWithoutAnimationFilesBeepsRedrawsAndKeepsReadingKeys) {
    // Two steps down put the highlight on OTHER in row 3. Had it stayed on row 1, a redraw that
    // also reset the cursor would go unnoticed.
    ChooserMachine m(d.path(), KeyScript{}.key(kDown).key(kDown).key('\x1b'));
    ASSERT_EQ(m.run(), End::script_ended);
    // ASSERT, because the next lines index the first tone and must not run on an empty list.
    ASSERT_EQ(m.backend().tones().size(), 1u);
    EXPECT_EQ(m.backend().tones()[0].hz, 50u);
    EXPECT_EQ(m.backend().tones()[0].duration_ms(), 350);
    EXPECT_EQ(m.machine().tone(), 0u);
    // Only leaving the chooser clears the tags; an Esc that is refused must not touch them.
    EXPECT_TRUE(tags_kept());
    // The chooser as it was: the names, the status line, the highlight where it stood.
    EXPECT_EQ(m.name_at(1, 1), ".");
    EXPECT_EQ(m.cell(1, 1).attr, kWhiteOnBlack);
    EXPECT_EQ(m.name_at(1, 4), "SUB");
    EXPECT_EQ(m.text(1, 25, 10), "Use Arrows");
    EXPECT_EQ(m.text(55, 25, 18), "No FLIs/FLCs Found");
    EXPECT_EQ(m.cell(55, 25).attr, 0x8C);
    const Highlight h = m.highlight();
    EXPECT_EQ(h.row, 3);
    // Five cells for the five letters of OTHER.
    EXPECT_EQ(h.width, 5);
    EXPECT_EQ(m.machine().screen.attr(), kWhiteOnBlack);

    // The key loop goes on: down to SUB, in, and out with its animation files.
    KeyScript more = KeyScript{}.key(kDown).key(kDown).key('\x1b').key(kDown).key('\r');
    more.key('\x1b');
    ChooserMachine again(d.path(), std::move(more));
    ASSERT_EQ(again.run(), End::returned);
    EXPECT_EQ(again.machine().fs.host_cwd(), d.path("SUB"));
    // The single tone belongs to the first Esc, in the directory without animations. The second
    // one, in SUB, leaves silently.
    EXPECT_EQ(again.backend().tones().size(), 1u);
    EXPECT_TRUE(tags_cleared());
}

// A user may be let into a directory (x) and not be let read it (r); root reads every one, so
// this runs as the user nobody. Such a directory still has "." and "..", and ".." leads out.
TEST(ChooserUnreadable, ListsDotAndDotDotAndLeavesByDotDot) {
    TempDir d;
    // The child runs as another user, who must be able to enter and read the outer directory for
    // ".." to lead anywhere.
    chmod(d.path().c_str(), 0755);
    d.file("A.FLI");
    d.file("SHUT/IN.FLI");
    d.dir("SHUT/SUB");
    // Mode 0311 gives everyone permission to enter and nobody permission to read.
    chmod(d.path("SHUT").c_str(), 0311);
    // The checks in the child return a bool, because a failure recorded by EXPECT in another
    // process would not reach this one.
    const auto verdict = dosfs_test::in_child(
        [&] {
            ChooserMachine shown(d.path("SHUT"), KeyScript{});
            if (shown.run() != End::script_ended) return false;
            // SHUT does hold a file and a directory, but neither can be seen without read
            // permission, so only the two dots are listed and the count says none.
            if (shown.name_at(1, 1) != "." || shown.name_at(1, 2) != ".." ||
                shown.name_at(1, 3) != "" || shown.text(55, 25, 18) != "No FLIs/FLCs Found") {
                return false;
            }
            // Down reaches "..", Enter goes out to the directory with A.FLI, and 27 is Esc, which
            // can return there because that file exists.
            ChooserMachine m(d.path("SHUT"), KeyScript{}.key(kDown).key('\r').key(27));
            return m.run() == End::returned && m.machine().fs.host_cwd() == d.path();
        },
        true);
    // Restored before the skip below can leave the test, so that TempDir can read and empty the
    // directory when it is destroyed.
    chmod(d.path("SHUT").c_str(), 0755);
    // Without the right to change user the case proves nothing, so it is skipped and not counted
    // as passed.
    if (verdict == dosfs_test::Verdict::impossible) GTEST_SKIP() << dosfs_test::kCannotDropRoot;
    EXPECT_EQ(verdict, dosfs_test::Verdict::passed);
}

}  // namespace
}  // namespace zoetix::testing
