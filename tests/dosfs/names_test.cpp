#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/dosfs_names.h"

namespace {

using platform::dosnames::assign;
using platform::dosnames::is_name_char;
using platform::dosnames::is_short_name;

struct ShortNameCase {
    const char* name;
    bool is_short;
};

TEST(ShortNames, WhichHostNamesAreAlready83) {
    const ShortNameCase cases[] = {
        {"A", true},
        {"clip.fli", true},
        {"ABCDEFGH.IJK", true},
        {"ABCDEFGHI", false},
        {"ABC.DEFG", false},
        {"a.b.c", false},
        {"x.", false},
        {".hidden", false},
        {"", false},
        {"my anim.fli", false},
        {"caf\xc3\xa9.fli", false},
        {"!#$%&'()", true},
        {"-@^_`{}~.~1", true},
        {"a+b.fli", false},
        {"a[1].fli", false},
        {"a;b", false},
        {"a,b", false},
        {"a=b", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_short_name(c.name), c.is_short) << c.name;
}

struct AliasCase {
    std::vector<std::string> host;  // sorted by bytes, as a directory read gives them
    std::vector<std::string> dos;
};

TEST(ShortNames, AliasesOfADirectory) {
    const AliasCase cases[] = {
        {{"clip.fli"}, {"CLIP.FLI"}},
        {{"Boss Fight final.flc"}, {"BOSSFI~1.FLC"}},
        {{"archive.tar.gz"}, {"ARCHIV~1.GZ"}},
        {{"a.b.c"}, {"AB~1.C"}},
        {{".hidden"}, {"HIDDEN~1"}},
        {{".profile.bak"}, {"PROFIL~1.BAK"}},
        {{"x."}, {"X~1"}},
        {{"clip.flic"}, {"CLIP~1.FLI"}},
        {{"ABCDEFGHI.J"}, {"ABCDEF~1.J"}},
        {{"name with spaces"}, {"NAMEWI~1"}},
        {{"\xe6\x97\xa5\xe6\x9c\xac.fli"}, {"_~1.FLI"}},
        {{"\x1b[31mred\x07.fli"}, {"31MRED~1.FLI"}},
        // Case clashes: the first in byte order (the upper-case one) keeps the plain name.
        {{"README.TXT", "ReadMe.Txt", "readme.txt"},
         {"README.TXT", "README~1.TXT", "README~2.TXT"}},
        {{"Clip.fli", "clip.fli"}, {"CLIP.FLI", "CLIP~1.FLI"}},
        // An alias never takes a name that a host name already is, whichever comes first.
        {{"A long.fli", "ALONG~1.FLI"}, {"ALONG~2.FLI", "ALONG~1.FLI"}},
        {{"LONGNA~1.FLI", "long name.fli"}, {"LONGNA~1.FLI", "LONGNA~2.FLI"}},
        {{"long name one.fli", "long name two.fli", "long.fli"},
         {"LONGNA~1.FLI", "LONGNA~2.FLI", "LONG.FLI"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(std::is_sorted(c.host.begin(), c.host.end()));
        EXPECT_EQ(assign(c.host), c.dos) << c.host.front();
    }
}

// A directory listed before: kept names stay with their entries, even one that a newcomer
// carries as its own host name, and names handed out earlier go to no one else.
TEST(ShortNames, NamesKeptFromAnEarlierListing) {
    const std::vector<std::string> host = {"A longer one.fli", "A longer two.fli", "ALONGE~1.FLI",
                                           "clip.fli"};
    const std::vector<std::string> kept = {"", "ALONGE~1.FLI", "", ""};
    const std::set<std::string> handed = {"ALONGE~1.FLI", "ALONGE~2.FLI", "CLIP.FLI"};
    const auto reserved = [&](const std::string& name) { return handed.contains(name); };
    EXPECT_EQ(
        assign(host, kept, reserved),
        (std::vector<std::string>{"ALONGE~3.FLI", "ALONGE~1.FLI", "ALONGE~4.FLI", "CLIP~1.FLI"}));
}

TEST(ShortNames, FromTheTenthAliasTheBaseShortens) {
    std::vector<std::string> host;
    for (int i = 0; i < 101; ++i) host.push_back("long name " + std::to_string(1000 + i) + ".fli");
    const auto dos = assign(host);
    EXPECT_EQ(dos[0], "LONGNA~1.FLI");
    EXPECT_EQ(dos[8], "LONGNA~9.FLI");
    EXPECT_EQ(dos[9], "LONGN~10.FLI");
    EXPECT_EQ(dos[98], "LONGN~99.FLI");
    EXPECT_EQ(dos[99], "LONG~100.FLI");
    EXPECT_EQ(dos[100], "LONG~101.FLI");
}

// Many stems that share their first characters meet once the base shortens; every entry
// must still get a name of its own that is a valid 8.3 name of name characters only.
TEST(ShortNames, EveryNameOfALargeDirectoryIsDistinctAndValid) {
    std::vector<std::string> host;
    for (int stem = 0; stem < 12; ++stem) {
        for (int i = 0; i < 1500; ++i) {
            host.push_back("stema" + std::string(1, static_cast<char>('a' + stem)) + " " +
                           std::to_string(i) + ".fli");
        }
    }
    for (int i = 0; i < 90; ++i) host.push_back("STEMA~" + std::to_string(i + 10) + ".FLI");
    std::sort(host.begin(), host.end());
    const auto dos = assign(host);
    std::set<std::string> seen;
    for (const auto& name : dos) {
        ASSERT_TRUE(is_short_name(name)) << name;
        ASSERT_TRUE(std::all_of(name.begin(), name.end(), [](char c) {
            return c == '.' || is_name_char(c);
        })) << name;
        ASSERT_TRUE(seen.insert(name).second) << "two entries named " << name;
    }
}

}  // namespace
