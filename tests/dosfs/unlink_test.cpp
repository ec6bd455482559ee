/*
 * Checks which entries DosFs::unlink deletes, and that it removes the host entry a DOS name stands
 * for and nothing else. Each test builds real entries in a scratch directory, deletes by DOS path,
 * then asks the host through TempDir::exists what is left. Refusals are told apart by errno:
 * EACCES for an entry that may not be deleted, ENOENT for a path that leads to none.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/dos/dosfs.h"
#include "temp_dir.h"

namespace {

using zoetix::testing::TempDir;

class Unlink : public ::testing::Test {
  protected:
    TempDir dir;
    platform::DosFs fs{dir.path()};
};

TEST_F(Unlink, DeletesOnlyPlainFilesTheUserMayWrite) {
    dir.file("kill.fli");
    // The host would allow this deletion, since it looks at the directory's permissions; the DOS
    // rule that read-only files stay has to come from unlink.
    dir.file("locked.fli", "", 0444);
    dir.dir("DEMO.FLI");
    dir.fifo("pipe.fli");
    dir.dir("ANIMS");
    dir.file("ANIMS/inner.fli");
    struct Case {
        const char* path;
        int result;
        const char* host;  // the entry that must be gone (0) or still be there (-1)
        int error;         // errno after a failure: nothing of the name, or not deletable
    };
    // The cases share one tree, so their order matters: "KILL.FLI\" deletes the file despite the
    // trailing backslash, and the next case then finds nothing of that name.
    const Case cases[] = {
        {"LOCKED.FLI", -1, "locked.fli", EACCES},
        {"DEMO.FLI", -1, "DEMO.FLI", EACCES},
        {"PIPE.FLI", -1, "pipe.fli", EACCES},
        {"ANIMS", -1, "ANIMS", EACCES},
        {"ANIMS\\.", -1, "ANIMS", EACCES},
        {"ANIMS\\..", -1, "ANIMS", EACCES},
        {"NOSUCH.FLI", -1, "kill.fli", ENOENT},
        {"NOSUCH\\KILL.FLI", -1, "kill.fli", ENOENT},
        {"D:KILL.FLI", -1, "kill.fli", ENOENT},
        {"", -1, "kill.fli", ENOENT},
        {"KILL.FLI\\", 0, "kill.fli", 0},
        {"KILL.FLI", -1, "ANIMS/inner.fli", ENOENT},
        {"C:ANIMS\\INNER.FLI", 0, "ANIMS/inner.fli", 0},
    };
    for (const auto& c : cases) {
        // Cleared so that an error left by an earlier case cannot pass for this one's.
        errno = 0;
        EXPECT_EQ(fs.unlink(c.path), c.result) << c.path;
        EXPECT_EQ(dir.exists(c.host), c.result != 0) << c.path;
        if (c.result != 0) {
            EXPECT_EQ(errno, c.error) << c.path;
        }
    }
    EXPECT_EQ(fs.unlink(nullptr), -1);
}

TEST_F(Unlink, AnAliasDeletesTheHostFileItStandsFor) {
    dir.file("BOSSFI~1.FLC");
    dir.file("Boss Fight final.flc");
    dir.file("clip.fli");
    dir.file("CLIP.FLI");
    // The first file already owns BOSSFI~1.FLC, so the long name answers to ~2. Likewise CLIP.FLI
    // keeps its plain name and clip.fli is reached as CLIP~1.FLI.
    EXPECT_EQ(fs.unlink("BOSSFI~2.FLC"), 0);
    EXPECT_FALSE(dir.exists("Boss Fight final.flc"));
    EXPECT_TRUE(dir.exists("BOSSFI~1.FLC"));
    EXPECT_EQ(fs.unlink("clip~1.fli"), 0);
    EXPECT_FALSE(dir.exists("clip.fli"));
    EXPECT_TRUE(dir.exists("CLIP.FLI"));
}

TEST_F(Unlink, ALinkIsRemovedAndItsTargetKept) {
    dir.dir("store");
    dir.file("store/target.fli");
    dir.symlink(dir.path("store/target.fli"), "link.fli");
    dir.symlink(dir.path("nowhere.fli"), "gone.fli");
    EXPECT_EQ(fs.unlink("LINK.FLI"), 0);
    EXPECT_FALSE(dir.exists("link.fli"));
    EXPECT_TRUE(dir.exists("store/target.fli"));
    // A dangling link has no DOS name to be found by, so it cannot be deleted, just as searches
    // leave it out.
    EXPECT_EQ(fs.unlink("GONE.FLI"), -1);
}

}  // namespace
