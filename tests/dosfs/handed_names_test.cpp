// A name a search gave keeps standing for the host name it was given for while the directory
// changes: whatever entry has that host name, or nothing once none has, never another name.

#include <gtest/gtest.h>
#include <stdio.h>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "dos_path.h"
#include "platform/dos/dosfs.h"
#include "platform/dos/dosfs_aliases.h"

namespace {

using dosfs_test::dos_path;
using zoetix::testing::TempDir;
// DOS name -> host path, for every entry a search yields but "." and "..".
using Names = std::map<std::string, std::string>;

Names search(platform::DosFs& fs, const char* pattern, int attrib) {
    Names out;
    dos::ffblk record;
    for (int status = fs.findfirst(pattern, &record, attrib); status == 0;
         status = fs.findnext(&record)) {
        const std::string name = record.ff_name;
        if (name == "." || name == "..") continue;
        out[name] = fs.resolve(name.c_str()).value_or("?");
    }
    return out;
}

std::string content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class HandedNames : public ::testing::Test {
  protected:
    // A new file takes the old one's host name, so the two are different inodes.
    void replace(const std::string& name, const std::string& text) {
        dir.file("replacement", text);
        ASSERT_EQ(rename(dir.path("replacement").c_str(), dir.path(name).c_str()), 0);
    }
    TempDir dir;
    platform::DosFs fs{dir.path()};
};

// "Boss Fight alpha.flc" sorts first, so numbered afresh it would be BOSSFI~1.FLC.
TEST_F(HandedNames, ANewcomerNeverTakesAListedAlias) {
    dir.file("Boss Fight final.flc", "final");
    ASSERT_EQ(search(fs, "*.FLC", 0), (Names{{"BOSSFI~1.FLC", dir.path("Boss Fight final.flc")}}));
    dir.file("Boss Fight alpha.flc", "alpha");
    EXPECT_EQ(fs.resolve("BOSSFI~1.FLC"), dir.path("Boss Fight final.flc"));
    EXPECT_EQ(fs.resolve("bossfi~1.flc"), dir.path("Boss Fight final.flc"));
    EXPECT_EQ(fs.unlink("BOSSFI~1.FLC"), 0);
    EXPECT_FALSE(dir.exists("Boss Fight final.flc"));
    EXPECT_EQ(content(dir.path("Boss Fight alpha.flc")), "alpha");
    // Its file gone, the name names nothing, even though a fresh numbering would give it to
    // the newcomer.
    EXPECT_EQ(fs.resolve("BOSSFI~1.FLC"), std::nullopt);
    EXPECT_EQ(fs.unlink("BOSSFI~1.FLC"), -1);
    EXPECT_TRUE(dir.exists("Boss Fight alpha.flc"));
    // Nor do later searches give it out again, to a newcomer either.
    EXPECT_EQ(search(fs, "*.FLC", 0), (Names{{"BOSSFI~2.FLC", dir.path("Boss Fight alpha.flc")}}));
    dir.file("Boss Fight beta.flc");
    EXPECT_EQ(search(fs, "*.FLC", 0), (Names{{"BOSSFI~2.FLC", dir.path("Boss Fight alpha.flc")},
                                             {"BOSSFI~3.FLC", dir.path("Boss Fight beta.flc")}}));
}

TEST_F(HandedNames, ChangingIntoAListedDirectoryAfterANewcomer) {
    dir.dir("My Anims");
    dir.file("My Anims/inner.fli");
    ASSERT_EQ(search(fs, "*.*", 0x10), (Names{{"MYANIM~1", dir.path("My Anims")}}));
    dir.dir("My Animations");
    ASSERT_EQ(fs.chdir("MYANIM~1"), 0);
    EXPECT_EQ(fs.host_cwd(), dir.path("My Anims"));
    char curdir[64];
    ASSERT_EQ(fs.getcurdir(0, curdir), 0);
    EXPECT_EQ(curdir, dos_path(dir).substr(1) + "\\MYANIM~1");
    EXPECT_EQ(fs.resolve("INNER.FLI"), dir.path("My Anims/inner.fli"));
}

// Editors and downloads save by renaming a new file over the old one: the name listed
// stands for the host name, so it names the new file, and a rescan keeps it.
TEST_F(HandedNames, AListedFileReplacedInPlaceIsStillIt) {
    dir.file("Boss Fight final.flc", "seen");
    ASSERT_EQ(search(fs, "*.FLC", 0).size(), 1u);
    replace("Boss Fight final.flc", "saved again");
    dir.file("Boss Fight alpha.flc", "alpha");
    EXPECT_EQ(fs.resolve("BOSSFI~1.FLC"), dir.path("Boss Fight final.flc"));
    EXPECT_EQ(search(fs, "*.FLC", 0), (Names{{"BOSSFI~1.FLC", dir.path("Boss Fight final.flc")},
                                             {"BOSSFI~2.FLC", dir.path("Boss Fight alpha.flc")}}));
    replace("Boss Fight final.flc", "and again");
    EXPECT_EQ(fs.unlink("BOSSFI~1.FLC"), 0);
    EXPECT_FALSE(dir.exists("Boss Fight final.flc"));
    EXPECT_EQ(content(dir.path("Boss Fight alpha.flc")), "alpha");
    // Its host name gone, the alias names nothing: it never moves to another host name.
    EXPECT_EQ(fs.resolve("BOSSFI~1.FLC"), std::nullopt);
    EXPECT_EQ(fs.unlink("BOSSFI~1.FLC"), -1);
    EXPECT_TRUE(dir.exists("Boss Fight alpha.flc"));
}

TEST_F(HandedNames, AListedDirectoryReplacedInPlaceIsEntered) {
    dir.dir("My Anims");
    ASSERT_EQ(search(fs, "*.*", 0x10).size(), 1u);
    ASSERT_EQ(rename(dir.path("My Anims").c_str(), dir.path("old").c_str()), 0);
    dir.dir("My Anims");
    dir.file("My Anims/new.fli");
    ASSERT_EQ(fs.chdir("MYANIM~1"), 0);
    EXPECT_EQ(fs.host_cwd(), dir.path("My Anims"));
    EXPECT_EQ(fs.resolve("NEW.FLI"), dir.path("My Anims/new.fli"));
}

TEST_F(HandedNames, ARescanKeepsTheNamesOfFilesStillThere) {
    dir.file("Boss Fight final.flc");
    dir.file("Boss Fight middle.flc");
    ASSERT_EQ(search(fs, "*.FLC", 0), (Names{{"BOSSFI~1.FLC", dir.path("Boss Fight final.flc")},
                                             {"BOSSFI~2.FLC", dir.path("Boss Fight middle.flc")}}));
    // One sorts before both; another carries the first alias as its own host name.
    dir.file("Boss Fight alpha.flc");
    dir.file("BOSSFI~1.FLC");
    EXPECT_EQ(search(fs, "*.FLC", 0), (Names{{"BOSSFI~1.FLC", dir.path("Boss Fight final.flc")},
                                             {"BOSSFI~2.FLC", dir.path("Boss Fight middle.flc")},
                                             {"BOSSFI~3.FLC", dir.path("BOSSFI~1.FLC")},
                                             {"BOSSFI~4.FLC", dir.path("Boss Fight alpha.flc")}}));
    EXPECT_EQ(fs.unlink("BOSSFI~3.FLC"), 0);
    EXPECT_FALSE(dir.exists("BOSSFI~1.FLC"));
    EXPECT_TRUE(dir.exists("Boss Fight final.flc"));
}

// Past ~9 the base shortens, and the numbers of other stems meet those of this one.
TEST_F(HandedNames, ManyNewcomersAmongManyListedNamesNeverShareOne) {
    for (int i = 10; i < 40; ++i) dir.file("long name " + std::to_string(i) + ".fli");
    const Names before = search(fs, "*.FLI", 0);
    ASSERT_EQ(before.size(), 30u);
    for (int i = 0; i < 10; ++i) dir.file("long name 0" + std::to_string(i) + ".fli");
    for (int i = 0; i < 10; ++i) dir.file("LONGN~" + std::to_string(10 + i) + ".FLI");
    const Names after = search(fs, "*.FLI", 0);
    EXPECT_EQ(after.size(), 50u);
    std::set<std::string> hosts;
    for (const auto& [name, host] : after) EXPECT_TRUE(hosts.insert(host).second) << name;
    for (const auto& [name, host] : before) EXPECT_EQ(after.at(name), host) << name;
}

// A lower-case 8.3 name is listed upper-cased; a newcomer of exactly that name is not it.
TEST_F(HandedNames, ANewcomerCarryingAListedNameAsItsHostNameIsNotIt) {
    dir.file("clip.fli", "seen");
    ASSERT_EQ(search(fs, "*.FLI", 0), (Names{{"CLIP.FLI", dir.path("clip.fli")}}));
    dir.file("CLIP.FLI", "never seen");
    EXPECT_EQ(fs.unlink("CLIP.FLI"), 0);
    EXPECT_FALSE(dir.exists("clip.fli"));
    EXPECT_EQ(content(dir.path("CLIP.FLI")), "never seen");
    EXPECT_EQ(fs.unlink("CLIP.FLI"), -1);
    EXPECT_TRUE(dir.exists("CLIP.FLI"));
}

TEST_F(HandedNames, NamesNotHandedOutResolveAsTheDirectoryIsNow) {
    dir.file("Boss Fight final.flc");
    dir.file("Other long name.fli");
    ASSERT_EQ(search(fs, "*.FLI", 0).size(), 1u);
    dir.file("Boss Fight alpha.flc");
    EXPECT_EQ(fs.resolve("BOSSFI~1.FLC"), dir.path("Boss Fight alpha.flc"));
    EXPECT_EQ(fs.resolve("BOSSFI~2.FLC"), dir.path("Boss Fight final.flc"));
}

TEST_F(HandedNames, TheLastFewListedDirectoriesAreRemembered) {
    dir.dir("ANIMS");
    dir.file("ANIMS/Boss Fight final.flc");
    ASSERT_EQ(search(fs, "ANIMS\\*.FLC", 0).size(), 1u);
    dir.file("ANIMS/Boss Fight alpha.flc");
    std::vector<std::string> others;
    for (std::size_t i = 0; i < platform::dosalias::AliasMemory::kDirectories; ++i) {
        others.push_back("OTHER" + std::to_string(i));
        dir.dir(others.back());
        dir.file(others.back() + "/Some long name.fli");
    }
    for (std::size_t i = 0; i + 1 < others.size(); ++i) {
        ASSERT_EQ(search(fs, (others[i] + "\\*.FLI").c_str(), 0).size(), 1u);
    }
    EXPECT_EQ(fs.resolve("ANIMS\\BOSSFI~1.FLC"), dir.path("ANIMS/Boss Fight final.flc"));
    // One more, and the oldest listing is forgotten: its names are those of a fresh listing.
    ASSERT_EQ(search(fs, (others.back() + "\\*.FLI").c_str(), 0).size(), 1u);
    EXPECT_EQ(fs.resolve("ANIMS\\BOSSFI~1.FLC"), dir.path("ANIMS/Boss Fight alpha.flc"));
}

}  // namespace
