/*
 * Checks how platform::DosFs reads DOS paths and keeps a current directory, against real
 * directories on the host. The fixture opens a machine on a scratch directory and fills it with
 * names that need case folding or a short alias. Tests then move the machine with chdir and look
 * at the outcome through getcurdir in DOS form, or through host_cwd and resolve in host form. A
 * refused call must leave the directory as it was, so the tables list the expected state for
 * failures too.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>

#include "dos_path.h"
#include "platform/dos/dosfs.h"

namespace {

using dosfs_test::dos_path;
using zoetix::testing::TempDir;

std::string curdir(platform::DosFs& fs, int drive = 0) {
    char buf[64];
    // The fill leaves no zero byte behind, so the returned string ends in the right place only if
    // getcurdir writes its own terminator.
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(fs.getcurdir(drive, buf), 0);
    return buf;
}

class Paths : public ::testing::Test {
  protected:
    // Members are built before this body runs, so the tree appears after fs was opened and must
    // still be found.
    Paths() {
        dir.dir("ANIMS");
        dir.dir("ANIMS/DEEP");
        dir.file("file.fli");
        dir.dir("My Anims");
        dir.file("My Anims/inner.fli");
        dir.dir("lower");
    }
    // Declared before fs because fs is opened on its path; members are destroyed in reverse, so
    // the tree outlives the machine.
    TempDir dir;
    platform::DosFs fs{dir.path()};
};

TEST_F(Paths, ChangingDirectory) {
    // getcurdir reports neither drive nor leading backslash: "\TMP\DZAB12CD" becomes
    // "TMP\DZAB12CD", and the root is the empty string.
    const std::string here = dos_path(dir).substr(1);
    const std::string parent = "TMP";
    struct Case {
        std::string path;
        int result;
        std::string curdir;  // after the change, from a fresh start in the scratch directory
    };
    // A directory entered by its long host name is still reported by its alias, MYANIM~1. A bare
    // "C:" succeeds and moves nowhere, while the empty path fails. ".." works from the scratch
    // directory but "\.." fails, since nothing lies above the root.
    const Case cases[] = {
        {"ANIMS", 0, here + "\\ANIMS"},
        {"anims", 0, here + "\\ANIMS"},
        {"C:ANIMS", 0, here + "\\ANIMS"},
        {"c:anims", 0, here + "\\ANIMS"},
        {"ANIMS\\DEEP", 0, here + "\\ANIMS\\DEEP"},
        {"ANIMS/DEEP/", 0, here + "\\ANIMS\\DEEP"},
        {"ANIMS\\\\DEEP", 0, here + "\\ANIMS\\DEEP"},
        {"ANIMS\\DEEP\\..\\..\\ANIMS", 0, here + "\\ANIMS"},
        {"LOWER", 0, here + "\\LOWER"},
        {"MYANIM~1", 0, here + "\\MYANIM~1"},
        {"myanim~1", 0, here + "\\MYANIM~1"},
        {"My Anims", 0, here + "\\MYANIM~1"},
        {"C:" + dos_path(dir) + "\\ANIMS", 0, here + "\\ANIMS"},
        {"c:" + dir.path() + "/ANIMS", 0, here + "\\ANIMS"},
        {dos_path(dir), 0, here},
        {".", 0, here},
        {"C:", 0, here},
        {"..", 0, parent},
        {"\\", 0, ""},
        {"C:\\", 0, ""},
        {"/", 0, ""},
        {"\\..", -1, here},
        {"D:\\ANIMS", -1, here},
        {"d:anims", -1, here},
        {"A:", -1, here},
        {"NOSUCH", -1, here},
        {"ANIMS\\NOSUCH", -1, here},
        {"FILE.FLI", -1, here},
        {"FILE.FLI\\.", -1, here},
        {"MYANIM~1\\INNER.FLI", -1, here},
        {"MYANIM~2", -1, here},
        {"", -1, here},
    };
    for (const auto& c : cases) {
        // A new machine for each case keeps one change from becoming the starting point of the
        // next relative path.
        platform::DosFs machine(dir.path());
        EXPECT_EQ(machine.chdir(c.path.c_str()), c.result) << c.path;
        EXPECT_EQ(curdir(machine), c.curdir) << c.path;
        // getcurdir counts drives from 1 for A:, so 3 is C:, and 0 means the current drive; both
        // must agree.
        EXPECT_EQ(curdir(machine, 3), c.curdir) << c.path;
    }
}

TEST_F(Paths, CurrentDirectoryBelongsToEachMachine) {
    char process_cwd[4096];
    // Taken before the change and compared afterwards, so a chdir that moved the whole process
    // would show up.
    ASSERT_NE(getcwd(process_cwd, sizeof process_cwd), nullptr);
    platform::DosFs other(dir.path());
    ASSERT_EQ(fs.chdir("ANIMS"), 0);
    EXPECT_EQ(fs.host_cwd(), dir.path("ANIMS"));
    EXPECT_EQ(other.host_cwd(), dir.path());
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(after, process_cwd);
    // Relative paths are taken from the machine's directory, not the process's.
    EXPECT_EQ(fs.resolve("DEEP"), dir.path("ANIMS/DEEP"));
    // DEEP exists only below ANIMS, and this machine never left the scratch directory.
    EXPECT_EQ(other.resolve("DEEP"), std::nullopt);
}

TEST_F(Paths, GetcurdirKnowsOnlyDriveC) {
    char buf[64] = "unchanged";
    for (int drive : {1, 2, 4, 26, -1}) {
        EXPECT_EQ(fs.getcurdir(drive, buf), -1) << drive;
        EXPECT_STREQ(buf, "unchanged");
    }
    // Drive 0 is valid, so the failure here comes from the null buffer alone.
    EXPECT_EQ(fs.getcurdir(0, nullptr), -1);
}

TEST_F(Paths, GetcurdirFitsInSixtyFourBytes) {
    // "TMP\ZXxxxxxx" is 12 characters; five levels of 9 and one of 6 make 63.
    std::string deep = "ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDE";
    std::string made;
    // mkdir makes one level at a time, so the path grows part by part and each parent exists
    // before its child.
    for (const auto& part : {"ABCDEFGH", "ABCDEFGH", "ABCDEFGH", "ABCDEFGH", "ABCDEFGH"}) {
        made += made.empty() ? part : std::string("/") + part;
        dir.dir(made);
    }
    dir.dir(made + "/ABCDE");
    dir.dir(made + "/ABCDEF");
    ASSERT_EQ(fs.chdir(deep.c_str()), 0);
    const std::string fits = curdir(fs);
    EXPECT_EQ(fits.size(), 63u);
    // The sibling is one character longer: 64 characters plus the terminator need 65 bytes. The
    // change itself succeeds, but getcurdir then fails and empties the buffer, whereas a wrong
    // drive leaves it untouched.
    ASSERT_EQ(fs.chdir("..\\ABCDEF"), 0);
    char buf[64] = "old";
    EXPECT_EQ(fs.getcurdir(0, buf), -1);
    EXPECT_STREQ(buf, "");
}

TEST_F(Paths, SetdiskHasOnlyDriveC) {
    ASSERT_EQ(fs.chdir("ANIMS"), 0);
    for (int drive : {0, 1, 2, 3, 25}) {
        // The result is the same 3 for any of these drives, so it does not tell whether the switch
        // happened; getdisk does, counting from 0, which makes C: 2.
        EXPECT_EQ(fs.setdisk(drive), 3) << drive;
        EXPECT_EQ(fs.getdisk(), 2);
        EXPECT_EQ(fs.host_cwd(), dir.path("ANIMS"));
    }
}

TEST_F(Paths, ResolveGivesTheHostPath) {
    dir.file("Boss Fight final.flc");
    dir.file("clip.fli");
    struct Case {
        const char* path;
        std::optional<std::string> host;
    };
    // The result carries the host's own spelling, with aliases expanded and ".." folded away. For
    // "Boss Fight final.flc" the alias drops the spaces, keeps the first six letters in upper case
    // and adds a number: BOSSFI~1.FLC. A path that leads to no entry gives nullopt, as does one
    // that goes through a file.
    const Case cases[] = {
        {"CLIP.FLI", dir.path("clip.fli")},
        {"clip.fli", dir.path("clip.fli")},
        {"BOSSFI~1.FLC", dir.path("Boss Fight final.flc")},
        {"Boss Fight final.flc", dir.path("Boss Fight final.flc")},
        {"MYANIM~1\\INNER.FLI", dir.path("My Anims/inner.fli")},
        {"C:.\\ANIMS\\DEEP\\..", dir.path("ANIMS")},
        {"ANIMS\\..\\CLIP.FLI", dir.path("clip.fli")},
        {"\\", std::string("/")},
        {"NOSUCH.FLI", std::nullopt},
        {"CLIP.FLI\\X", std::nullopt},
        {"D:\\CLIP.FLI", std::nullopt},
        {"\\..", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(fs.resolve(c.path), c.host) << c.path;
    EXPECT_EQ(fs.resolve(nullptr), std::nullopt);
}

}  // namespace
