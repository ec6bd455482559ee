// The play keys from the browser, end to end: the list comes back on the same page and row,
// the sequences clear the tags, and keys typed during plays end them or reach the browser.

#include <gtest/gtest.h>

#include <cstdio>

#include "flicwriter/file.h"
#include "play_machine.h"
#include "screen_reading.h"
#include "state/state.h"

namespace zoetix::testing {
namespace {

using namespace keys;
using platform::KeyScript;

// n FLI files of three numbered frames at 100 ms, named as numbered() names them.
void animations(TempDir& dir, int n) {
    const flicwriter::Bytes bytes = flicwriter::write_file(fli_file(3, 7));
    for (int s = 1; s <= n; ++s) {
        std::string path = dir.file(numbered(s));
        flicwriter::save(bytes, path.c_str());
    }
}

KeyScript keys_then(const Keys& ks) {
    KeyScript s;
    for (platform::Key k : ks) s.key(k);
    return s;
}

bool tag_column_blank(const RunResult& r) {
    for (int row = 1; row <= 19; ++row) {
        if (r.text_at(20, row, 5) != "     ") return false;
    }
    return true;
}

TEST(BrowserPlay, ListComesBackOnTheSamePageAndRowAndTheEndingKeyIsSpent) {
    for (platform::Key play : {kEnter, ch(' '), ch('O'), ch('o')}) {
        TempDir dir;
        animations(dir, 60);
        Keys ks{kRight, kRight};
        for (int i = 0; i < 11; ++i) ks.push_back(kDown);
        ks.push_back(play);
        // Down ends the play: were it left for the browser, the cursor would move.
        KeyScript script = keys_then(ks);
        script.after(150, kDown);
        RunResult r = run_zoetix({}, dir.path(), std::move(script));
        EXPECT_EQ(current_page(r), 3);
        EXPECT_EQ(cursor_row(r), 12);
        EXPECT_EQ(word_at(r, 1, 12), numbered(50));
        EXPECT_EQ(r.video_mode, 3);
        ASSERT_EQ(r.frames.size(), 2u);  // frames 1 and 2, then the key
        EXPECT_EQ(r.frames[0].pixels[0], 1);
        EXPECT_EQ(r.frames[1].pixels[0], 2);
        EXPECT_TRUE(r.printed.empty());
    }
}

TEST(BrowserPlay, OPlaysOnceAndReturnsByItself) {
    TempDir dir;
    animations(dir, 3);
    RunResult r = run_zoetix({}, dir.path(), keys_then({kDown, ch('O')}));
    ASSERT_EQ(r.frames.size(), 3u);
    EXPECT_EQ(r.frames[2].time_ms - r.frames[0].time_ms, 200);
    EXPECT_EQ(cursor_row(r), 2);
}

TEST(BrowserPlay, SecondKeyDuringAPlayIsACommand) {
    TempDir dir;
    animations(dir, 3);
    // x ends the play; the Space after it plays the file again until y.
    KeyScript script = keys_then({kEnter});
    script.after(150, 'x').after(0, ' ').after(250, 'y');
    RunResult r = run_zoetix({}, dir.path(), std::move(script));
    std::vector<int> shown;
    for (const auto& f : r.frames) shown.push_back(f.pixels[0]);
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 1, 2, 3}));
    EXPECT_EQ(r.frames[2].time_ms, 150);
    EXPECT_EQ(cursor_row(r), 1);
}

TEST(BrowserPlay, SequencesClearTheTags) {
    struct Case {
        char key;
        bool looping;
    } cases[] = {{'Z', false}, {'z', false}, {'B', false}, {'A', true}, {'G', true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TempDir dir;
        animations(dir, 4);
        KeyScript script = keys_then({kDown, ch('T'), ch('T'), ch(c.key)});
        // A looping sequence takes a key per file it plays.
        if (c.looping) {
            for (int i = 0; i < 4; ++i) script.after(150, 'x');
        }
        RunResult r = run_zoetix({}, dir.path(), std::move(script));
        EXPECT_EQ(ft, 1);
        for (int s = 0; s < kSlots; ++s) ASSERT_EQ(flitag[s], 0) << s;
        EXPECT_TRUE(tag_column_blank(r));
        EXPECT_FALSE(r.frames.empty());
        EXPECT_EQ(cursor_row(r), 4);  // T moved it down twice
        EXPECT_EQ(r.video_mode, 3);
    }
}

TEST(BrowserPlay, KeysTypedAheadEndFilesOneEachAndTheLeftoverIsACommand) {
    TempDir dir;
    animations(dir, 3);
    // During the first file of A: three keys end the three files, Down moves the cursor.
    KeyScript script = keys_then({ch('A')});
    script.after(150, 'x').after(0, 'y').after(0, 'z').after(0, kDown);
    RunResult r = run_zoetix({}, dir.path(), std::move(script));
    ASSERT_EQ(r.frames.size(), 2u);  // file 1 up to the keys; files 2 and 3 draw nothing
    EXPECT_EQ(cursor_row(r), 2);
    EXPECT_TRUE(r.printed.empty());
}

TEST(BrowserPlay, WithoutGraphicsTheFliPathSaysSoAndTheListComesBack) {
    TempDir dir;
    animations(dir, 3);
    platform::HeadlessOptions options;
    options.graphics_available = false;
    RunResult r = run_zoetix({}, dir.path(), keys_then({kDown, kEnter, ch('Z')}), options);
    EXPECT_EQ(r.printed,
              (std::vector<std::string>{"Not a vga/mcga display", "Not a vga/mcga display"}));
    EXPECT_TRUE(r.frames.empty());
    EXPECT_EQ(cursor_row(r), 2);
    EXPECT_EQ(word_at(r, 1, 2), numbered(2));
}

}  // namespace
}  // namespace zoetix::testing
