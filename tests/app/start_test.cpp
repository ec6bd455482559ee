// Start-up and the ways out: the directory argument in all its forms, Esc and Ctrl-Q.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>

#include "../dosfs/child_process.h"
#include "app/start_dir.h"
#include "harness.h"
#include "headless_machine.h"
#include "platform/dos/dos.h"
#include "state/state.h"
#include "temp_dir.h"

namespace zoetix::testing {
namespace {

constexpr platform::Key kEsc = platform::character(27);

std::string first_name(const RunResult& r) {
    return r.row(1).substr(0, r.row(1).find(' '));
}

// A start directory with ROOT.FLI, and ANIMS with IN.FLI; "My Anims" with MY.FLI.
class Argument : public ::testing::Test {
  protected:
    Argument() {
        dir_.file("ROOT.FLI");
        dir_.file("ANIMS/IN.FLI");
        dir_.file("My Anims/MY.FLI");
    }
    RunResult run(std::vector<std::string> args) {
        return run_zoetix(std::move(args), dir_.path(), {});
    }
    TempDir dir_;
};

struct Case {
    const char* what;
    std::string arg;      // "@" stands for the start directory's own host path
    const char* listed;   // the first name listed
    const char* cwd;      // the current directory afterwards, under the start directory
    std::int64_t waited;  // the pause before the first key read
};

class DirectoryArgument : public Argument, public ::testing::WithParamInterface<Case> {};

TEST_P(DirectoryArgument, ListsTheDirectoryItLeadsTo) {
    std::string arg = GetParam().arg;
    if (auto at = arg.find('@'); at != std::string::npos) arg.replace(at, 1, dir_.path());
    RunResult r = run({arg});
    EXPECT_FALSE(r.status.has_value());
    EXPECT_EQ(first_name(r), GetParam().listed);
    EXPECT_EQ(r.host_cwd, dir_.path() + GetParam().cwd);
    EXPECT_EQ(r.elapsed_ms, GetParam().waited);
    EXPECT_EQ(r.text_at(40, 1, 8), "Pages: 1");
}

INSTANTIATE_TEST_SUITE_P(
    Start, DirectoryArgument,
    ::testing::Values(Case{"subdirectory", "ANIMS", "IN.FLI", "/ANIMS", 0},
                      Case{"lower case", "anims", "IN.FLI", "/ANIMS", 0},
                      Case{"by host name", "My Anims", "MY.FLI", "/My Anims", 0},
                      Case{"by alias", "MYANIM~1", "MY.FLI", "/My Anims", 0},
                      Case{"drive and path", "C:@/ANIMS", "IN.FLI", "/ANIMS", 0},
                      Case{"lower-case drive, backslashes", "c:@\\ANIMS", "IN.FLI", "/ANIMS", 0},
                      Case{"drive, no such directory", "C:\\NOSUCH", "ROOT.FLI", "", 0},
                      Case{"drive alone", "C:", "ROOT.FLI", "", 0},
                      Case{"a drive that does not exist", "D:\\ANIMS", "ROOT.FLI", "", 0},
                      Case{"lower-case missing drive", "d:", "ROOT.FLI", "", 0},
                      Case{"no such directory", "NOSUCH", "ROOT.FLI", "", 300},
                      Case{"a file, not a directory", "ROOT.FLI", "ROOT.FLI", "", 300}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(Argument, NoArgumentListsTheStartDirectory) {
    RunResult r = run({});
    EXPECT_EQ(first_name(r), "ROOT.FLI");
    EXPECT_EQ(r.host_cwd, dir_.path());
    EXPECT_EQ(r.elapsed_ms, 0);
}

TEST_F(Argument, OnlyTheFirstArgumentCounts) {
    RunResult r = run({"ANIMS", "NOSUCH", "My Anims"});
    EXPECT_EQ(first_name(r), "IN.FLI");
    EXPECT_EQ(r.elapsed_ms, 0);
}

// The message itself shows only until the browser's first pass clears the screen, so the
// argument is applied here on its own.
TEST(EnterDir, BadDirectoryShowsTheMessageAtTheCursorForThreeHundredMs) {
    TempDir dir;
    HeadlessMachine m(dir.path());
    platform::Platform& machine = m.machine();
    platform::HeadlessBackend* backend = &m.backend();
    enterdir("NOSUCH");
    EXPECT_EQ(machine.screen.row_text(1).substr(0, 22), "Cannot Find Directory ");
    EXPECT_EQ(machine.screen.cell(1, 1).attr, 0x07);
    EXPECT_EQ(machine.screen.row(), 1);  // no line end
    EXPECT_EQ(machine.screen.col(), 22);
    EXPECT_EQ(backend->now_ms(), 300);
    EXPECT_EQ(machine.fs.host_cwd(), dir.path());

    enterdir("D:\\NOSUCH");
    EXPECT_EQ(machine.screen.row_text(2), std::string(80, ' '));
    EXPECT_EQ(backend->now_ms(), 300);
}

TEST(Quit, EscClearsTheScreenShowsTheCursorAndEndsWithZero) {
    TempDir dir;
    dir.file("A.FLI");
    RunResult r = run_zoetix({}, dir.path(), platform::KeyScript{}.key(kEsc));
    ASSERT_TRUE(r.status.has_value());
    EXPECT_EQ(*r.status, 0);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(r.row(row), std::string(80, ' ')) << row;
    EXPECT_EQ(r.screen.cursor_shape(), 2);
}

TEST(Quit, CtrlQInTheChooserEndsWithOne) {
    TempDir dir;
    dir.file("A.FLI");
    RunResult r = run_zoetix({}, dir.path(), platform::KeyScript{}.key('d').key('\x11'));
    ASSERT_TRUE(r.status.has_value());
    EXPECT_EQ(*r.status, 1);
    EXPECT_EQ(r.screen.cursor_shape(), 2);
}

// Each run starts from the state a fresh load gives, whatever the run before left.
TEST(StartValues, ARunDoesNotInheritTheOneBefore) {
    TempDir many;
    for (int i = 0; i < 40; ++i) many.file("M" + std::to_string(100 + i) + ".FLI");
    TempDir one;
    one.file("SOLE.FLI");
    run_zoetix({}, many.path(), platform::KeyScript{}.key('2').key(platform::extended(0x50)));
    RunResult r = run_zoetix({}, one.path(), {});
    EXPECT_EQ(first_name(r), "SOLE.FLI");
    EXPECT_EQ(r.row(2).substr(0, 12), std::string(12, ' '));
    EXPECT_EQ(r.text_at(40, 1, 20), "Pages: 1  Current: 1");
    EXPECT_EQ(r.cell(1, 1).attr, 0x70);
    EXPECT_EQ(yy, 1);
    EXPECT_EQ(ft, 1);
    EXPECT_STREQ(zoetix, "ZOETIX 2.00");
}

// Started in a directory the user may enter but not read (root reads every one, so this
// runs as the user nobody): nothing is found, the chooser lists "." and "..", and ".." leads
// out to the animations of the parent.
TEST(StartUnreadable, TheChooserLeadsOutByDotDot) {
    TempDir dir;
    chmod(dir.path().c_str(), 0755);
    dir.file("A.FLI");
    dir.dir("SHUT");
    chmod(dir.path("SHUT").c_str(), 0311);
    const auto verdict = dosfs_test::in_child(
        [&] {
            platform::KeyScript keys;
            keys.key(platform::extended(platform::scan::kDown)).key('\r').key(kEsc);
            const RunResult r = run_zoetix({}, dir.path("SHUT"), std::move(keys));
            return r.host_cwd == dir.path() && first_name(r) == "A.FLI";
        },
        true);
    chmod(dir.path("SHUT").c_str(), 0755);
    if (verdict == dosfs_test::Verdict::impossible) GTEST_SKIP() << dosfs_test::kCannotDropRoot;
    EXPECT_EQ(verdict, dosfs_test::Verdict::passed);
}

}  // namespace
}  // namespace zoetix::testing
