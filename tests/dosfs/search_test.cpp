/*
 * Checks directory searches with findfirst and findnext: which entries they yield, in what order,
 * and under which DOS names and attributes. Most tests fill a scratch directory, run a whole
 * search through the search helper and compare the listing. Others step through a record by hand
 * to look at its size and time stamp or at how a search ends. The record carries the search from
 * one call to the next, so findnext must get the one that findfirst filled.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "dos_path.h"
#include "platform/dos/dosfs.h"

namespace {

using dosfs_test::dos_path;
using zoetix::testing::TempDir;
using Listing = std::vector<std::pair<std::string, int>>;

// Every entry a search yields: its name and attributes, in order.
Listing search(platform::DosFs& fs, const char* pattern, int attrib) {
    Listing out;
    dos::ffblk record;
    // Any nonzero status ends the loop, so a search that fails at once and one that finds nothing
    // both give an empty listing.
    for (int status = fs.findfirst(pattern, &record, attrib); status == 0;
         status = fs.findnext(&record)) {
        // The cast keeps a high attribute bit from turning the int negative where the field is a
        // signed char.
        out.emplace_back(record.ff_name, static_cast<unsigned char>(record.ff_attrib));
    }
    return out;
}

class Search : public ::testing::Test {
  protected:
    TempDir dir;
    platform::DosFs fs{dir.path()};
};

TEST_F(Search, EntriesComeInTheByteOrderOfTheirHostNames) {
    for (const char* name : {"b.fli", "a1.fli", "Z.FLC", "_x.fli", "A.FLI", "B1.fli"}) {
        dir.file(name);
    }
    // Upper case (from 0x41) sorts before "_" (0x5F), and that before lower case (from 0x61).
    // Sorting by DOS name instead would put A1.FLI second.
    EXPECT_EQ(search(fs, "*.*", 0), (Listing{{"A.FLI", 0},
                                             {"B1.FLI", 0},
                                             {"Z.FLC", 0},
                                             {"_X.FLI", 0},
                                             {"A1.FLI", 0},
                                             {"B.FLI", 0}}));
}

TEST_F(Search, FliAndFlcOfOneBaseAreTwoEntries) {
    // The extension is part of the name, so these two do not collide and neither needs a numbered
    // alias.
    dir.file("X.FLC");
    dir.file("X.FLI");
    EXPECT_EQ(search(fs, "*.FLI", 0), (Listing{{"X.FLI", 0}}));
    EXPECT_EQ(search(fs, "*.FLC", 0), (Listing{{"X.FLC", 0}}));
    EXPECT_EQ(search(fs, "*.*", 0), (Listing{{"X.FLC", 0}, {"X.FLI", 0}}));
}

TEST_F(Search, AttributesDecideWhatASearchFinds) {
    dir.file("plain.fli");
    dir.file("locked.fli", "", 0444);
    dir.file(".hidden.fli");
    dir.dir("DEMO.FLI");
    // A directory without write permission still reports 0x10, not 0x11; read-only is shown for
    // files.
    dir.dir("shut.fli", 0555);
    dir.dir(".git.fli");
    dir.fifo("pipe.fli");
    dir.socket("sock.fli");
    const Listing dots = {{".", 0x10}, {"..", 0x10}};
    struct Case {
        int attrib;
        Listing found;
    };
    // Plain files are found whatever the mask, read-only ones included, so 0x00 and 0x01 give the
    // same listing. The bits 0x02, 0x04 and 0x10 add hidden entries, system entries (here the pipe
    // and the socket) and directories. An entry needs all of its own bits allowed: the hidden
    // directory appears under 0x12 but under neither 0x02 nor 0x10. Names with a leading dot lose
    // it and get a numbered alias, yet sort by the host name, so they come first.
    const Case cases[] = {
        {0x00, {{"LOCKED.FLI", 0x01}, {"PLAIN.FLI", 0x00}}},
        {0x01, {{"LOCKED.FLI", 0x01}, {"PLAIN.FLI", 0x00}}},
        {0x10, {{"DEMO.FLI", 0x10}, {"LOCKED.FLI", 0x01}, {"PLAIN.FLI", 0x00}, {"SHUT.FLI", 0x10}}},
        {0x02, {{"HIDDEN~1.FLI", 0x02}, {"LOCKED.FLI", 0x01}, {"PLAIN.FLI", 0x00}}},
        {0x12,
         {{"GIT~1.FLI", 0x12},
          {"HIDDEN~1.FLI", 0x02},
          {"DEMO.FLI", 0x10},
          {"LOCKED.FLI", 0x01},
          {"PLAIN.FLI", 0x00},
          {"SHUT.FLI", 0x10}}},
        {0x04, {{"LOCKED.FLI", 0x01}, {"PIPE.FLI", 0x04}, {"PLAIN.FLI", 0x00}, {"SOCK.FLI", 0x04}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(search(fs, "*.FLI", c.attrib), c.found) << "attrib " << c.attrib;
    }
    // "." and ".." are directories like the others.
    Listing all_dirs = dots;
    all_dirs.insert(all_dirs.end(), {{"DEMO.FLI", 0x10}, {"SHUT.FLI", 0x10}});
    Listing dirs_only;
    for (const auto& entry : search(fs, "*.*", 0x10)) {
        // The exact comparison drops plain files, which a search for directories also returns.
        if (entry.second == 0x10) dirs_only.push_back(entry);
    }
    EXPECT_EQ(dirs_only, all_dirs);
}

TEST_F(Search, ReadOnlyMeansNoWriteBitOrNoWriteAccess) {
    dir.file("rw.dat", "", 0644);
    dir.file("r.dat", "", 0444);
    // Write-only for its owner: a missing read bit does not make a file read-only.
    dir.file("owner_only.dat", "", 0200);
    // Only the group may write it: the owner may not, unless the owner is root.
    dir.file("group_w.dat", "", 0464);
    // Mode 0464 has a write bit, so the answer depends on who asks: root may write the file, its
    // owner may not. r.dat has no write bit at all and is read-only even for root.
    const int group_w = geteuid() == 0 ? 0x00 : 0x01;
    EXPECT_EQ(
        search(fs, "*.DAT", 0),
        (Listing{
            {"GROUP_W.DAT", group_w}, {"OWNER_~1.DAT", 0x00}, {"R.DAT", 0x01}, {"RW.DAT", 0x00}}));
}

TEST_F(Search, LongAndOddNamesAreListedByTheirAliases) {
    dir.file("Boss Fight final.flc");
    // A file really named like an alias keeps its name, though it was made second here; the long
    // name moves on to BOSSFI~2.FLC.
    dir.file("BOSSFI~1.FLC");
    dir.file("clip.FLI");
    // Both clips fold to CLIP.FLI. "CLIP.fli" comes first in byte order and keeps the plain name,
    // and "clip.FLI" becomes CLIP~1.FLI.
    dir.file("CLIP.fli");
    // The control characters, "]" and ";" are dropped from the alias, which leaves 0OWNED and the
    // number.
    dir.file("\x1b]0;owned\x07.fli");
    dir.dir("My Anims");
    // The escape byte sorts before ".".
    EXPECT_EQ(search(fs, "*.*", 0x10), (Listing{{"0OWNED~1.FLI", 0x00},
                                                {".", 0x10},
                                                {"..", 0x10},
                                                {"BOSSFI~1.FLC", 0x00},
                                                {"BOSSFI~2.FLC", 0x00},
                                                {"CLIP.FLI", 0x00},
                                                {"MYANIM~1", 0x10},
                                                {"CLIP~1.FLI", 0x00}}));
}

TEST_F(Search, SymbolicLinksAreFollowedAndDanglingOnesLeftOut) {
    dir.file("real.fli", "12345");
    dir.dir("realdir");
    dir.symlink(dir.path("real.fli"), "link.fli");
    dir.symlink(dir.path("realdir"), "linkdir");
    dir.symlink(dir.path("nowhere.fli"), "gone.fli");
    // A link to itself can never be followed to an entry, so it is left out like a dangling one.
    dir.symlink("loop.fli", "loop.fli");
    EXPECT_EQ(search(fs, "*.*", 0x10), (Listing{{".", 0x10},
                                                {"..", 0x10},
                                                {"LINK.FLI", 0x00},
                                                {"LINKDIR", 0x10},
                                                {"REAL.FLI", 0x00},
                                                {"REALDIR", 0x10}}));
    dos::ffblk record;
    ASSERT_EQ(fs.findfirst("LINK.FLI", &record, 0), 0);
    // Five bytes is the size of the target's content, not the length of the link's text.
    EXPECT_EQ(record.ff_fsize, 5);
}

TEST(SearchRoot, TheRootListsNoDotEntries) {
    platform::DosFs fs("/");
    const Listing root = search(fs, "*.*", 0x10);
    // The host's /tmp must show up as TMP, which also proves that the listing checked below is not
    // empty.
    EXPECT_NE(std::find(root.begin(), root.end(), std::pair<std::string, int>{"TMP", 0x10}),
              root.end());
    for (const auto& entry : root) {
        EXPECT_NE(entry.first, ".");
        EXPECT_NE(entry.first, "..");
    }
    EXPECT_EQ(search(fs, "..", 0x10), Listing{});
}

TEST_F(Search, RecordCarriesSizeDateAndTime) {
    dir.file("clip.fli", std::string(1234, 'x'));
    std::tm local{};
    local.tm_year = 1994 - 1900;
    local.tm_mon = 6 - 1;
    local.tm_mday = 17;
    local.tm_hour = 13;
    local.tm_min = 45;
    local.tm_sec = 31;
    // A negative value lets mktime work out whether summer time applies, so the file's local time
    // reads back as 13:45:31 in any zone.
    local.tm_isdst = -1;
    const timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.path("clip.fli").c_str(), times, 0), 0);
    dos::ffblk record;
    ASSERT_EQ(fs.findfirst("CLIP.FLI", &record, 0), 0);
    EXPECT_EQ(record.ff_fsize, 1234);
    // The year since 1980 starts at bit 9, the month at bit 5 and the day at bit 0: 14, 6 and 17
    // give 7168 + 192 + 17 = 7377.
    EXPECT_EQ(record.ff_fdate, ((1994 - 1980) << 9) | (6 << 5) | 17);
    // Seconds are stored in units of two, so 31 becomes 15 and the odd second is lost.
    EXPECT_EQ(record.ff_ftime, (13 << 11) | (45 << 5) | 15);
}

TEST_F(Search, ASearchWalksTheDirectoryAsItWasWhenItBegan) {
    dir.file("a.fli");
    dir.file("b.fli");
    dos::ffblk record;
    ASSERT_EQ(fs.findfirst("*.FLI", &record, 0), 0);
    EXPECT_STREQ(record.ff_name, "A.FLI");
    dir.file("c.fli");
    // b.fli is deleted and c.fli added after findfirst, yet the search still yields B.FLI and
    // never C.FLI.
    std::remove(dir.path("b.fli").c_str());
    ASSERT_EQ(fs.findnext(&record), 0);
    EXPECT_STREQ(record.ff_name, "B.FLI");
    EXPECT_EQ(fs.findnext(&record), -1);
    // A finished search stays finished; asking again must not start it over.
    EXPECT_EQ(fs.findnext(&record), -1);
}

TEST_F(Search, FailedSearches) {
    dir.file("a.fli");
    dos::ffblk record;
    EXPECT_EQ(fs.findfirst("*.FLC", &record, 0), -1);
    // The failed findfirst leaves nothing in the record to go on with, and a record that never saw
    // findfirst is refused as well.
    EXPECT_EQ(fs.findnext(&record), -1);
    dos::ffblk fresh;
    EXPECT_EQ(fs.findnext(&fresh), -1);
    EXPECT_EQ(fs.findfirst("D:*.*", &record, 0x10), -1);
    EXPECT_EQ(fs.findfirst("NOSUCH\\*.*", &record, 0x10), -1);
    EXPECT_EQ(fs.findfirst("A.FLI\\*.*", &record, 0x10), -1);
    EXPECT_EQ(fs.findfirst("", &record, 0), -1);
    EXPECT_EQ(fs.findfirst(nullptr, &record, 0), -1);
}

TEST_F(Search, APatternMayNameItsDirectory) {
    dir.dir("My Anims");
    dir.file("My Anims/inner.fli");
    dir.file("outer.fli");
    const Listing inner = {{"INNER.FLI", 0}};
    // The part before the last separator is looked up like any other path, by alias, long name,
    // drive or full path. The entries come back as bare names without that directory.
    const std::vector<std::string> patterns = {"MYANIM~1\\*.FLI",
                                               "myanim~1/*.fli",
                                               "My Anims\\*.FLI",
                                               "C:MYANIM~1\\*.FLI",
                                               "C:" + dos_path(dir) + "\\MYANIM~1\\*.FLI",
                                               dir.path() + "/My Anims/*.FLI"};
    for (const auto& pattern : patterns) {
        EXPECT_EQ(search(fs, pattern.c_str(), 0), inner) << pattern;
    }
    EXPECT_EQ(search(fs, "C:*.FLI", 0), (Listing{{"OUTER.FLI", 0}}));
    EXPECT_EQ(search(fs, "MYANIM~1\\..\\*.FLI", 0), (Listing{{"OUTER.FLI", 0}}));
}

}  // namespace
