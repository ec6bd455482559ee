// Deleting the file under the cursor, on real directories: the prompt, refusals, the file
// gone from disk and list, the cursor cases, tags following their files, failed deletions,
// and the last file of the directory.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include "browser/commands.h"
#include "browser/deletion.h"
#include "browser/scan.h"
#include "platform/dos/dos.h"
#include "screen_reading.h"
#include "state/state.h"

namespace zoetix::testing {
namespace {

using namespace keys;
namespace fs = std::filesystem;

constexpr std::uint8_t kYellow = 0x0E;
constexpr std::uint8_t kBlinkWhite = 0x8F;

Keys operator+(Keys a, const Keys& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool on_disk(const TempDir& dir, int s) {
    return fs::exists(fs::path(dir.path()) / numbered(s));
}

void expect_prompt_blank(const RunResult& r) {
    EXPECT_EQ(r.text_at(1, 23, 29), std::string(29, ' '));
    EXPECT_EQ(r.text_at(1, 24, 20), std::string(20, ' '));
}

TEST(Deletion, PromptInYellowAndBlinkingWhite) {
    TempDir dir;
    numbered_files(dir, 5);
    RunResult r = run_zoetix({}, dir.path(), script({kDown, ch('k')}));
    EXPECT_EQ(r.text_at(1, 23, 21), "DELETE --- F002.FLI  ");
    for (int c = 1; c <= 20; ++c) EXPECT_EQ(r.cell(c, 23).attr, kYellow) << c;
    EXPECT_EQ(r.text_at(1, 24, 16), "Are you sure?   ");
    for (int c = 1; c <= 15; ++c) EXPECT_EQ(r.cell(c, 24).attr, kBlinkWhite) << c;
    EXPECT_EQ(r.screen.cursor_shape(), 2);
    EXPECT_EQ(r.screen.col(), 16);
    EXPECT_EQ(r.screen.row(), 24);
    EXPECT_TRUE(on_disk(dir, 2));
}

struct Answer {
    const char* what;
    platform::Key key;
};

void PrintTo(const Answer& a, std::ostream* os) {
    *os << a.what;
}

class Refusal : public ::testing::TestWithParam<Answer> {};

TEST_P(Refusal, LeavesDiskListAndCursorAndBlanksThePrompt) {
    TempDir dir;
    numbered_files(dir, 25);
    Keys ks{kRight, kDown, ch('T'), kUp, ch('K'), GetParam().key};
    RunResult r = run_zoetix({}, dir.path(), script(ks));
    EXPECT_FALSE(r.status.has_value());
    expect_prompt_blank(r);
    EXPECT_EQ(r.screen.cursor_shape(), 0);
    EXPECT_EQ(current_page(r), 2);
    EXPECT_EQ(cursor_row(r), 2);
    EXPECT_EQ(word_at(r, 1, 1), numbered(20));
    EXPECT_EQ(r.cell(20, 2).ch, '1');
    EXPECT_EQ(count2, 26);
    for (int s = 1; s <= 25; ++s) EXPECT_TRUE(on_disk(dir, s)) << s;
}

// Down arrives as 0 and 80: the 0 refuses, and the 80 ('P') is no command of the main screen.
INSTANTIATE_TEST_SUITE_P(Browser, Refusal,
                         ::testing::Values(Answer{"lower-case n", ch('n')},
                                           Answer{"capital N", ch('N')}, Answer{"Esc", kEsc},
                                           Answer{"Enter", kEnter}, Answer{"Space", ch(' ')},
                                           Answer{"lower-case k", ch('k')}, Answer{"Down", kDown}),
                         [](const auto& info) { return case_name(info.param.what); });

// The prompt reads one code, as the PC's getche does: an extended key is two reads, so the
// 0 answers the question and the scan code reaches the main screen as a key of its own.
// Left's is 75, K's code, so the prompt opens again.
TEST(Deletion, ExtendedKeyAnswersWithItsZeroAndItsScanCodeIsTheNextKey) {
    TempDir dir;
    numbered_files(dir, 25);
    RunResult again = run_zoetix({}, dir.path(), script({kDown, ch('K'), kLeft}));
    EXPECT_EQ(again.text_at(1, 23, 21), "DELETE --- F002.FLI  ");
    EXPECT_EQ(again.text_at(1, 24, 15), "Are you sure?  ");
    EXPECT_EQ(current_page(again), 1);
    EXPECT_TRUE(on_disk(dir, 2));

    RunResult refused = run_zoetix({}, dir.path(), script({kDown, ch('K'), kLeft, ch('n')}));
    expect_prompt_blank(refused);
    EXPECT_EQ(current_page(refused), 1);
    EXPECT_EQ(cursor_row(refused), 2);
    EXPECT_TRUE(on_disk(dir, 2));

    RunResult deleted = run_zoetix({}, dir.path(), script({kDown, ch('K'), kLeft, ch('y')}));
    EXPECT_FALSE(on_disk(dir, 2));
    EXPECT_EQ(word_at(deleted, 1, 2), numbered(3));
}

struct Case {
    const char* what;
    int names;
    Keys keys;  // to the file to delete
    int deleted;
    int page;  // afterwards
    int row;
    int pages;
};

const Case kCases[] = {
    {"in the middle of a page", 5, {kDown, kDown}, 3, 1, 3, 1},
    {"the first of the list", 5, {}, 1, 1, 1, 1},
    {"on a page before the last pulls a name up", 25, {kDown, kDown, kDown, kDown}, 5, 1, 5, 2},
    {"row 19 of a page before the last", 25, {kEnd}, 19, 1, 19, 2},
    {"the last of the list, others on its page", 22, {kRight, kEnd}, 22, 2, 2, 2},
    {"the last of a single page", 7, {kEnd}, 7, 1, 6, 1},
    {"the only name of page 2", 20, {kRight}, 20, 1, 1, 1},
    {"the only name of page 3", 39, {kRight, kRight}, 39, 2, 1, 2},
    {"the only name of page 11 goes to page 10", 191, {ch('9'), kRight, kRight}, 191, 10, 1, 10},
    {"on the last page, not its last name", 24, {kRight, kDown}, 21, 2, 2, 2},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class Delete : public ::testing::TestWithParam<Case> {};

TEST_P(Delete, FileGoesFromDiskAndListAndTheCursorStaysOnAName) {
    const Case& c = GetParam();
    TempDir dir;
    numbered_files(dir, c.names);
    RunResult r = run_zoetix({}, dir.path(), script(c.keys + Keys{ch('K'), ch('y')}));
    ASSERT_FALSE(r.status.has_value());
    EXPECT_FALSE(on_disk(dir, c.deleted));
    for (int s = 1; s <= c.names; ++s) {
        if (s != c.deleted) {
            EXPECT_TRUE(on_disk(dir, s)) << s;
        }
    }
    EXPECT_EQ(count2, c.names);
    // Slot s now holds the file that followed it.
    auto listed = [&](int s) { return numbered(s < c.deleted ? s : s + 1); };
    for (int s = 1; s < c.names; ++s) ASSERT_STREQ(flilist[s], listed(s).c_str()) << s;
    EXPECT_EQ(flilist[c.names][0], 0);
    EXPECT_EQ(current_page(r), c.page);
    EXPECT_EQ(cursor_row(r), c.row);
    std::string field = "Pages: " + std::to_string(c.pages) + " ";
    EXPECT_EQ(r.text_at(40, 1, field.size()), field);
    int first = 19 * (c.page - 1) + 1;
    for (int row = 1; row <= 19; ++row) {
        int s = first + row - 1;
        EXPECT_EQ(word_at(r, 1, row), s < c.names ? listed(s) : "") << row;
    }
    expect_prompt_blank(r);
}

INSTANTIATE_TEST_SUITE_P(Browser, Delete, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return case_name(info.param.what); });

TEST(Deletion, CapitalYAndDeletingTwiceInARow) {
    TempDir dir;
    numbered_files(dir, 4);
    RunResult r = run_zoetix({}, dir.path(), script({ch('K'), ch('Y'), ch('k'), ch('y')}));
    EXPECT_FALSE(on_disk(dir, 1));
    EXPECT_FALSE(on_disk(dir, 2));
    EXPECT_EQ(word_at(r, 1, 1), numbered(3));
    EXPECT_EQ(word_at(r, 1, 3), "");
    EXPECT_EQ(cursor_row(r), 1);
}

// Tags F005 = 1, F002 = 2, F004 = 3, F001 = 4; deleting one keeps the order of the others.
std::map<int, std::string> tag_order(const RunResult& r) {
    std::map<int, std::string> order;
    for (int row = 1; row <= 19; ++row) {
        std::string number = word_at(r, 20, row);
        if (!number.empty()) order[std::stoi(number)] = word_at(r, 1, row);
    }
    return order;
}

Keys tag_four() {
    return {kDown, kDown,   kDown,   kDown, ch('T'),  // F005
            kHome, kDown,   ch('T'),                  // F002
            kDown, ch('T'),                           // F004
            kHome, ch('T')};                          // F001
}

TEST(Deletion, TagsFollowTheirFiles) {
    struct Tagged {
        const char* what;
        Keys tags;  // on six numbered files
        Keys to;
        std::map<int, std::string> order;
        int ft;
        Keys untagged;  // afterwards, to a file with no tag, on this row
        int row;
    };
    const Tagged cases[] = {
        {"a tagged file in the middle of the order",
         tag_four(),
         {kHome, kDown},
         {{1, "F005.FLI"}, {2, "F004.FLI"}, {3, "F001.FLI"}},
         4,
         {kEnd},
         5},
        {"the file tagged last",
         tag_four(),
         {kHome},
         {{1, "F005.FLI"}, {2, "F002.FLI"}, {3, "F004.FLI"}},
         4,
         {kEnd},
         5},
        {"the file tagged first",
         tag_four(),
         {kHome, kDown, kDown, kDown, kDown},
         {{1, "F002.FLI"}, {2, "F004.FLI"}, {3, "F001.FLI"}},
         4,
         {kEnd},
         5},
        {"an untagged file before tagged ones",
         tag_four(),
         {kHome, kDown, kDown},
         {{1, "F005.FLI"}, {2, "F002.FLI"}, {3, "F004.FLI"}, {4, "F001.FLI"}},
         5,
         {kEnd},
         5},
        // The last listed name's number closes up too.
        {"a file tagged before the last name of the list",
         {ch('T'), kEnd, ch('T')},
         {kHome},
         {{1, "F006.FLI"}},
         2,
         {kHome},
         1},
    };
    for (const Tagged& t : cases) {
        SCOPED_TRACE(t.what);
        TempDir dir;
        numbered_files(dir, 6);
        const Keys deletion = t.tags + t.to + Keys{ch('K'), ch('y')};
        RunResult r = run_zoetix({}, dir.path(), script(deletion));
        EXPECT_EQ(tag_order(r), t.order);
        EXPECT_EQ(ft, t.ft);
        // The state agrees with the screen, and no number is left on a freed slot.
        for (int s = 1; s < kSlots; ++s) {
            if (flitag[s] == 0) continue;
            ASSERT_LT(s, count2);
            EXPECT_EQ(t.order.at(flitag[s]), flilist[s]);
        }
        // In the same run, the next file tagged gets the next number.
        TempDir again;
        numbered_files(again, 6);
        RunResult more =
            run_zoetix({}, again.path(), script(deletion + t.untagged + Keys{ch('T')}));
        EXPECT_EQ(word_at(more, 20, t.row), std::to_string(t.ft));
        EXPECT_EQ(ft, t.ft + 1);
    }
}

TEST(Deletion, TaggedFileOnTheOnlyRowOfTheLastPage) {
    TempDir dir;
    numbered_files(dir, 20);
    RunResult r =
        run_zoetix({}, dir.path(), script({ch('T'), kRight, ch('T'), ch('K'), ch('y'), kRight}));
    EXPECT_EQ(ft, 2);
    EXPECT_EQ(flitag[1], 1);
    EXPECT_EQ(flitag[20], 0);
    EXPECT_EQ(current_page(r), 1);
    EXPECT_EQ(r.cell(20, 1).ch, '1');
}

// A file the user may not write: nothing is lost and the message says so until the next
// key, which is no command.
class Failed : public ::testing::Test {
  protected:
    void SetUp() override {
        numbered_files(dir_, 5);
        fs::permissions(fs::path(dir_.path()) / numbered(2), fs::perms::owner_read);
    }
    TempDir dir_;
};

TEST_F(Failed, ReadOnlyFileIsRefusedWithTheMessageAndABeep) {
    RunResult r = run_zoetix({}, dir_.path(), script({kDown, ch('K'), ch('y')}));
    EXPECT_EQ(r.text_at(1, 23, 30), "Cannot delete F002.FLI        ");
    for (int c = 1; c <= 22; ++c) EXPECT_EQ(r.cell(c, 23).attr, kYellow) << c;
    EXPECT_EQ(r.text_at(1, 24, 20), std::string(20, ' '));
    ASSERT_EQ(r.tones.size(), 1u);
    EXPECT_GT(r.tones[0].duration_ms(), 0);
    EXPECT_LT(r.tones[0].duration_ms(), 350);
    EXPECT_TRUE(on_disk(dir_, 2));
    EXPECT_EQ(count2, 6);
    EXPECT_EQ(cursor_row(r), 2);
}

TEST_F(Failed, NextKeyClearsTheMessageAndIsNoCommand) {
    for (platform::Key next : {ch('K'), kEsc, kLeft, kDown}) {
        RunResult r = run_zoetix({}, dir_.path(), script({kDown, ch('K'), ch('y'), next}));
        EXPECT_FALSE(r.status.has_value());
        expect_prompt_blank(r);
        EXPECT_EQ(cursor_row(r), 2);
        EXPECT_EQ(word_at(r, 1, 2), numbered(2));
        EXPECT_EQ(count2, 6);
    }
    RunResult after =
        run_zoetix({}, dir_.path(), script({kDown, ch('K'), ch('y'), ch('x'), kDown}));
    EXPECT_EQ(cursor_row(after), 3);
}

// The list as a scan left it, then a file removed behind the program's back: K, y on it
// has nothing left to do on disk, so the name leaves the list exactly as a deletion takes
// it, with no message. Tags F005 = 1, F002 = 2, F004 = 3, F001 = 4 as above.
struct Gone {
    const char* what;
    int names;
    int gone;  // slot removed from disk and deleted
    int page;  // shown when K is pressed
    int row;   // the cursor row then
    int page_after;
    int row_after;
};

const Gone kGone[] = {
    {"a tagged file in the middle of a page", 6, 2, 1, 2, 1, 2},
    {"the last name of the list moves the cursor up", 6, 6, 1, 6, 1, 5},
    {"the only name of page 2 shows page 1", 20, 20, 2, 1, 1, 1},
};

void PrintTo(const Gone& g, std::ostream* os) {
    *os << g.what;
}

class GoneBehindTheProgramsBack : public ::testing::TestWithParam<Gone> {};

TEST_P(GoneBehindTheProgramsBack, NameLeavesTheListAsADeletionTakesIt) {
    const Gone& g = GetParam();
    TempDir dir;
    numbered_files(dir, g.names);
    Machine m(dir.path(), script({ch('y')}));
    reset_state();
    scan();
    ASSERT_EQ(count2, g.names + 1);
    const int tagged[] = {5, 2, 4, 1};
    for (int t = 0; t < 4; ++t) flitag[tagged[t]] = t + 1;
    ft = 5;
    fs::remove(fs::path(dir.path()) / numbered(g.gone));
    pagenum = g.page;
    add = 19 * (g.page - 1);
    yy = g.row;
    pages = (g.names + 18) / 19;
    count = 19;
    ASSERT_EQ(yy + add, g.gone);
    const int next = killit();
    EXPECT_EQ(next, g.page_after == g.page ? kNoScan : kInPlace);
    EXPECT_EQ(count2, g.names);
    for (int s = 1; s < g.names; ++s) {
        EXPECT_EQ(flilist[s], numbered(s < g.gone ? s : s + 1)) << s;
    }
    EXPECT_EQ(flilist[g.names][0], 0);
    // The tags close up over the gone file's number, as a deletion's do.
    std::map<int, std::string> order;
    for (int s = 1; s < kSlots; ++s) {
        if (flitag[s] == 0) continue;
        ASSERT_LT(s, count2);
        order[flitag[s]] = flilist[s];
    }
    std::map<int, std::string> expected;
    int number = 1;
    for (int t : tagged) {
        if (t != g.gone) expected[number++] = numbered(t);
    }
    EXPECT_EQ(order, expected);
    EXPECT_EQ(ft, number);
    EXPECT_EQ(pagenum, g.page_after);
    EXPECT_EQ(yy, g.row_after);
    // No message and no beep; the next pass, or the page just drawn, clears the prompt.
    EXPECT_EQ(m.text_at(1, 23, 13).find("Cannot"), std::string::npos);
    EXPECT_TRUE(m.backend().tones().empty());
    for (int s = 1; s <= g.names; ++s) {
        EXPECT_EQ(fs::exists(fs::path(dir.path()) / numbered(s)), s != g.gone) << s;
    }
}

INSTANTIATE_TEST_SUITE_P(Browser, GoneBehindTheProgramsBack, ::testing::ValuesIn(kGone),
                         [](const auto& info) { return case_name(info.param.what); });

// Scans start, lets change alter the disk behind the program's back, and answers K on the
// first listed name with y: what killit returned and what row 23 then says.
struct KilledFirst {
    int next;
    std::string row23;
};

KilledFirst kill_first_after(const std::string& start, const std::function<void()>& change) {
    Machine m(start, script({ch('y')}));
    reset_state();
    scan();
    change();
    pagenum = pages = yy = 1;
    count = 19;
    const int next = killit();
    return {next, m.text_at(1, 23, 30)};
}

// A long-named file saved again in place (a new file renamed over it) is still the file the
// alias was listed for: K deletes it, and nothing else.
TEST(Deletion, AnAliasStillDeletesItsFileSavedAgainInPlace) {
    TempDir dir;
    dir.file("Long animation.fli", "listed");
    dir.file("OTHER.FLI");
    const KilledFirst k = kill_first_after(dir.path(), [&] {
        ASSERT_STREQ(flilist[1], "LONGAN~1.FLI");
        dir.file("saved", "saved again");
        ASSERT_EQ(std::rename(dir.path("saved").c_str(), dir.path("Long animation.fli").c_str()),
                  0);
    });
    EXPECT_EQ(k.next, kNoScan);
    EXPECT_EQ(k.row23.find("Cannot"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "Long animation.fli"));
    EXPECT_TRUE(fs::exists(dir / "OTHER.FLI"));
    EXPECT_STREQ(flilist[1], "OTHER.FLI");
    EXPECT_EQ(count2, 2);
}

// The directory listed is renamed away and another made at its path with a file of the same
// name: K deletes the file listed, in the directory listed, and not its namesake.
TEST(Deletion, ActsOnTheDirectoryListedWhenItsPathNowNamesAnother) {
    TempDir dir;
    dir.file("ANIMS/CLIP.FLI", "listed");
    dir.file("ANIMS/NEXT.FLI");
    const KilledFirst k = kill_first_after(dir.path("ANIMS"), [&] {
        ASSERT_STREQ(flilist[1], "CLIP.FLI");
        ASSERT_EQ(std::rename(dir.path("ANIMS").c_str(), dir.path("MOVED").c_str()), 0);
        dir.file("ANIMS/CLIP.FLI", "never listed");
    });
    EXPECT_EQ(k.next, kNoScan);
    EXPECT_FALSE(fs::exists(dir / "MOVED/CLIP.FLI"));
    EXPECT_TRUE(fs::exists(dir / "ANIMS/CLIP.FLI"));
    EXPECT_STREQ(flilist[1], "NEXT.FLI");
}

// Only the listed file goes, by its host name through its alias.
TEST(Deletion, AliasDeletesExactlyItsHostFile) {
    TempDir dir;
    dir.file("Boss Fight final.flc");
    dir.file("Boss Fight intro.flc");
    dir.file("bossfi.txt");
    RunResult r = run_zoetix({}, dir.path(), script({ch('K'), ch('y')}));
    EXPECT_FALSE(fs::exists(fs::path(dir.path()) / "Boss Fight final.flc"));
    EXPECT_TRUE(fs::exists(fs::path(dir.path()) / "Boss Fight intro.flc"));
    EXPECT_TRUE(fs::exists(fs::path(dir.path()) / "bossfi.txt"));
    EXPECT_EQ(word_at(r, 1, 1), "BOSSFI~2.FLC");
}

TEST(Deletion, LastFileOfTheDirectoryGoesThroughTheChooserToAFreshScan) {
    TempDir dir;
    dir.file("ONLY.FLI");
    dir.file("ANIMS/NEXT.FLI");
    RunResult chooser = run_zoetix({}, dir.path(), script({ch('T'), ch('K'), ch('y')}));
    EXPECT_FALSE(fs::exists(fs::path(dir.path()) / "ONLY.FLI"));
    ASSERT_EQ(chooser.tones.size(), 1u);
    EXPECT_EQ(chooser.tones[0].hz, 50u);
    EXPECT_EQ(chooser.tones[0].duration_ms(), 350);
    EXPECT_EQ(chooser.text_at(1, 25, 16), "Use Arrows/Enter");
    EXPECT_EQ(chooser.text_at(1, 3, 5), "ANIMS");

    dir.file("ONLY.FLI");
    RunResult r =
        run_zoetix({}, dir.path(), script({ch('T'), ch('K'), ch('y'), kDown, kDown, kEnter, kEsc}));
    EXPECT_EQ(word_at(r, 1, 1), "NEXT.FLI");
    EXPECT_EQ(cursor_row(r), 1);
    EXPECT_EQ(current_page(r), 1);
    EXPECT_EQ(r.text_at(40, 1, 8), "Pages: 1");
    EXPECT_EQ(ft, 1);
    EXPECT_EQ(flitag[1], 0);
}

}  // namespace
}  // namespace zoetix::testing
