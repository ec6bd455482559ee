// The current directory is held open, as the kernel holds a process's: what was listed is
// what is deleted and opened, whatever becomes of its path. Every directory but the root
// lists "." and "..", also one the host refuses to list; and opening a file never waits.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include "child_process.h"
#include "platform/dos/dosfs.h"
#include "temp_dir.h"

namespace {

using dosfs_test::in_child;
using dosfs_test::Verdict;
using zoetix::testing::TempDir;
using Found = std::set<std::string>;

Found search(platform::DosFs& fs, const char* pattern, int attrib) {
    Found out;
    dos::ffblk record;
    for (int status = fs.findfirst(pattern, &record, attrib); status == 0;
         status = fs.findnext(&record)) {
        out.insert(record.ff_name);
    }
    return out;
}

std::string read_all(int fd) {
    std::string text;
    char buf[256];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, std::size_t(n));
    return text;
}

TEST(HeldDirectory, WhatWasListedIsWhatIsOpenedAndDeletedAfterItsPathIsReplaced) {
    TempDir dir;
    dir.file("ANIMS/X.FLI", "listed");
    dir.file("ANIMS/Long name.fli", "listed too");
    platform::DosFs fs(dir.path("ANIMS"));
    ASSERT_EQ(search(fs, "*.FLI", 0), (Found{"X.FLI", "LONGNA~1.FLI"}));
    // The directory listed goes away under another name; a new one takes its path.
    ASSERT_EQ(rename(dir.path("ANIMS").c_str(), dir.path("MOVED").c_str()), 0);
    dir.file("ANIMS/X.FLI", "never listed");
    dir.file("ANIMS/Long name.fli", "never listed");
    dir.file("ANIMS/NEW.FLI");
    dir.file("MOVED/LATER.FLI");
    EXPECT_EQ(search(fs, "*.FLI", 0), (Found{"X.FLI", "LONGNA~1.FLI", "LATER.FLI"}));
    const int fd = fs.open("LONGNA~1.FLI");
    ASSERT_GE(fd, 0);
    EXPECT_EQ(read_all(fd), "listed too");
    close(fd);
    EXPECT_EQ(fs.unlink("X.FLI"), 0);
    EXPECT_FALSE(dir.exists("MOVED/X.FLI"));
    EXPECT_TRUE(dir.exists("ANIMS/X.FLI"));
    EXPECT_EQ(fs.unlink("LONGNA~1.FLI"), 0);
    EXPECT_FALSE(dir.exists("MOVED/Long name.fli"));
    EXPECT_TRUE(dir.exists("ANIMS/Long name.fli"));
    EXPECT_EQ(fs.unlink("NEW.FLI"), -1);
    EXPECT_TRUE(dir.exists("ANIMS/NEW.FLI"));
}

TEST(HeldDirectory, ADirectoryEnteredIsHeldToo) {
    TempDir dir;
    dir.file("ANIMS/SUB/A.FLI", "listed");
    platform::DosFs fs(dir.path());
    ASSERT_EQ(fs.chdir("ANIMS\\SUB"), 0);
    ASSERT_EQ(search(fs, "*.FLI", 0), (Found{"A.FLI"}));
    ASSERT_EQ(rename(dir.path("ANIMS").c_str(), dir.path("MOVED").c_str()), 0);
    dir.file("ANIMS/SUB/A.FLI", "never listed");
    EXPECT_EQ(fs.unlink("A.FLI"), 0);
    EXPECT_FALSE(dir.exists("MOVED/SUB/A.FLI"));
    EXPECT_TRUE(dir.exists("ANIMS/SUB/A.FLI"));
}

TEST(OpenForPlay, NeverWaitsAndOpensOnlyPlainFiles) {
    TempDir dir;
    dir.file("plain.fli", "frames");
    dir.fifo("pipe.fli");
    dir.socket("sock.fli");
    dir.dir("DIR.FLI");
    dir.symlink(dir.path("plain.fli"), "link.fli");
    dir.symlink(dir.path("pipe.fli"), "pipelink.fli");
    // A pipe with no writer would hold a plain open for ever: the check runs apart, timed.
    const Verdict verdict = in_child(
        [&] {
            platform::DosFs fs(dir.path());
            for (const char* name :
                 {"PIPE.FLI", "PIPELINK.FLI", "SOCK.FLI", "DIR.FLI", "NONE.FLI"}) {
                if (fs.open(name) >= 0) {
                    std::fprintf(stderr, "%s opened\n", name);
                    return false;
                }
            }
            for (const char* name : {"PLAIN.FLI", "LINK.FLI", "plain.fli"}) {
                const int fd = fs.open(name);
                if (fd < 0) return false;
                // Reads of what was opened wait as reads of a file do.
                if ((fcntl(fd, F_GETFL) & O_NONBLOCK) != 0 || read_all(fd) != "frames") {
                    return false;
                }
                close(fd);
            }
            return true;
        },
        false);
    EXPECT_EQ(verdict, Verdict::passed);
}

// Root reads every directory; a user may be allowed into one (x) and not to read it (r).
class Unreadable : public ::testing::Test {
  protected:
    void SetUp() override {
        chmod(dir.path().c_str(), 0755);
        dir.file("SHUT/INSIDE.FLI");
        dir.dir("SHUT/SUB");
        chmod(dir.path("SHUT").c_str(), 0311);
    }
    void TearDown() override { chmod(dir.path("SHUT").c_str(), 0755); }
    void expect_as_user(const std::function<bool()>& check) {
        const Verdict verdict = in_child(check, true);
        if (verdict == Verdict::impossible) GTEST_SKIP() << dosfs_test::kCannotDropRoot;
        EXPECT_EQ(verdict, Verdict::passed);
    }
    TempDir dir;
};

TEST_F(Unreadable, ListsDotAndDotDotAndLeavesByDotDot) {
    expect_as_user([&] {
        platform::DosFs fs(dir.path("SHUT"));
        // The host refuses the listing, so the files of the directory are not found.
        if (search(fs, "*.*", 0x10) != Found{".", ".."}) return false;
        if (search(fs, "*.FLI", 0) != Found{}) return false;
        // But a name known is still reached.
        if (fs.chdir("SUB") != 0 || fs.chdir("..") != 0) return false;
        return fs.chdir("..") == 0 && fs.host_cwd() == dir.path();
    });
}

TEST_F(Unreadable, IsEnteredFromItsParentAndLeftAgain) {
    expect_as_user([&] {
        platform::DosFs fs(dir.path());
        if (fs.chdir("SHUT") != 0 || fs.host_cwd() != dir.path("SHUT")) return false;
        dos::ffblk record;
        if (fs.findfirst("*.*", &record, 0x10) != 0 || std::string(record.ff_name) != ".") {
            return false;
        }
        if (record.ff_attrib != 0x10) return false;
        if (fs.findnext(&record) != 0 || std::string(record.ff_name) != "..") return false;
        if (fs.findnext(&record) != -1) return false;
        return fs.chdir("..") == 0 && fs.host_cwd() == dir.path();
    });
}

}  // namespace
