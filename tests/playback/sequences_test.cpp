#include <gtest/gtest.h>

#include <cstring>

#include "flicwriter/encode.h"
#include "play_machine.h"
#include "playback/playback.h"
#include "state/state.h"

namespace zoetix::testing {
namespace {

using platform::KeyScript;
using V = std::vector<int>;
using Strings = std::vector<std::string>;

// The browser's list, slots 1 to n, with tags per slot (0: untagged).
void set_list(const std::vector<std::string>& names, const std::vector<int>& tags = {}) {
    reset_state();
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::strcpy(flilist[i + 1], names[i].c_str());
        if (i < tags.size()) flitag[i + 1] = tags[i];
    }
    count2 = static_cast<int>(names.size()) + 1;
    int tagged = 0;
    for (int t : tags) tagged += t != 0;
    ft = tagged + 1;
}

void expect_no_tags() {
    EXPECT_EQ(ft, 1);
    for (int slot = 0; slot < kSlots; ++slot) ASSERT_EQ(flitag[slot], 0) << slot;
}

// Slots 1 to 7: files 1 to 7, alternately FLI and FLC, two frames each.
std::vector<std::string> seven_files(PlayMachine& m) {
    std::vector<std::string> names;
    for (int k = 1; k <= 7; ++k) {
        bool fli = k % 2 == 1;
        std::string name = "F" + std::to_string(k) + (fli ? ".FLI" : ".FLC");
        m.write(name, numbered_file(k, 2, fli));
        names.push_back(name);
    }
    return names;
}

TEST(Playtag, PlaysInTagOrderOverPassesAndClearsTheTags) {
    for (bool once : {true, false}) {
        SCOPED_TRACE(once ? "playtag2" : "playtag");
        // Looping plays end on a key each.
        KeyScript keys;
        if (!once) {
            for (int i = 0; i < 3; ++i) keys.after(250, 'x');
        }
        PlayMachine m(std::move(keys));
        set_list(seven_files(m), {0, 2, 0, 0, 1, 0, 3});
        once ? playtag2() : playtag();
        std::vector<int> files;
        for (int first : m.shown()) {
            if (files.empty() || files.back() != first / 10) files.push_back(first / 10);
        }
        EXPECT_EQ(files, (V{5, 2, 7}));
        expect_no_tags();
        EXPECT_EQ(m.machine->vga.mode(), 3);
        EXPECT_FALSE(m.machine->keyboard.waiting());
    }
}

TEST(Playtag, NothingTaggedSwitchesAndReturnsPlayingNothing) {
    PlayMachine m;
    set_list(seven_files(m));
    const auto version = m.machine->vga.version();
    playtag();
    playtag2();
    EXPECT_TRUE(m.frames().empty());
    EXPECT_NE(m.machine->vga.version(), version);  // the display went to graphics and back
    EXPECT_EQ(m.machine->vga.mode(), 3);
    EXPECT_TRUE(m.machine->printed().empty());
    expect_no_tags();
}

TEST(Playtag, GapInTheTagsEndsTheSequenceThere) {
    PlayMachine m;
    set_list(seven_files(m), {0, 1, 0, 3});
    playtag2();
    std::vector<int> files;
    for (int first : m.shown()) files.push_back(first / 10);
    EXPECT_EQ(files, (V{2, 2}));
    expect_no_tags();
}

TEST(Playtag, EachFliFailureIsPrintedByItsOwnPlayAndNothingAtTheEnd) {
    PlayMachine m;
    set_list({"GONE.FLI", "LOST.FLI", "GONE.FLC"}, {1, 2, 3});
    playtag2();
    EXPECT_EQ(m.machine->printed(), (Strings{"Can't find file", "Can't find file"}));
    expect_no_tags();
}

TEST(Playallo, PlaysEveryFileOnceInListOrderAndClearsTheTags) {
    PlayMachine m;
    set_list(seven_files(m), {0, 2, 0, 0, 1, 0, 3});
    playallo();
    EXPECT_EQ(m.shown(), (V{11, 12, 21, 22, 31, 32, 41, 42, 51, 52, 61, 62, 71, 72}));
    EXPECT_EQ(m.machine->vga.mode(), 3);
    EXPECT_TRUE(m.machine->printed().empty());
    expect_no_tags();
}

TEST(Playall, EachFileLoopsUntilItsOwnKey) {
    KeyScript keys;
    for (int i = 0; i < 3; ++i) keys.after(250, 'x');
    PlayMachine m(std::move(keys));
    set_list(seven_files(m));
    count2 = 4;  // the first three files
    flitag[2] = 1;
    ft = 2;
    playall();
    // 100 ms frames; each file loops 1, 2, ring... until its key 250 ms after the last.
    EXPECT_EQ(m.shown(), (V{11, 12, 11, 21, 22, 21, 31, 32, 31}));
    EXPECT_FALSE(m.machine->keyboard.waiting());
    expect_no_tags();
}

TEST(Playall, FliFilesFollowOneAnotherOnTheSameScreen) {
    PlayMachine m;
    m.write("A.FLI", numbered_file(1, 1, true));
    m.write("B.FLI", numbered_file(2, 1, true));
    set_list({"A.FLI", "B.FLI"});
    auto before = m.machine->vga.version();
    playallo();
    // Two frames drawn, and besides them only the switch in and the switch out.
    EXPECT_EQ(m.shown(), (V{11, 21}));
    EXPECT_EQ(m.machine->vga.version(), before + 4);
}

TEST(Playallo, AnFliFileIsDrawnOverThePictureOfTheFileBefore) {
    PlayMachine m;
    m.write("A.FLI", numbered_file(1, 1, true));
    // B's only frame changes line 0 and sets no colour: the rest is A's picture and palette.
    flicwriter::Image before(320, 200, 0), after(320, 200, 0);
    std::fill_n(after.pixels.begin(), 320, std::uint8_t{2});
    flicwriter::File b = fli_file(1, 7);
    b.frames.assign(1, flicwriter::Frame{});
    b.frames[0].chunks.push_back(*flicwriter::delta_fli(before, after));
    m.write("B.FLI", b);
    set_list({"A.FLI", "B.FLI"});
    playallo();
    ASSERT_EQ(m.frames().size(), 2u);
    const platform::FrameRecord& a_shown = m.frames()[0];
    const platform::FrameRecord& b_shown = m.frames()[1];
    EXPECT_EQ(b_shown.pixels[0], 2);
    EXPECT_EQ(b_shown.pixels[320 * 100], a_shown.pixels[320 * 100]);
    EXPECT_EQ(b_shown.palette, a_shown.palette);
}

TEST(Playallo, EndReportIsTheLastFliResultOnly) {
    struct Case {
        std::vector<std::string> names;
        Strings printed;
    } cases[] = {
        {{"GONE.FLI", "F1.FLI"}, {}},
        {{"F1.FLI", "GONE.FLI"}, {"Can't find file"}},
        {{"F2.FLC", "BAD.FLI", "F3.FLI"}, {}},
        {{"F3.FLI", "BAD.FLI", "F2.FLC"}, {"Not correct type of file"}},
        {{"GONE.FLC", "BAD.FLC", "F2.FLC"}, {}},
        {{"README.TXT", "f1.fli"}, {}},
    };
    for (const Case& c : cases) {
        PlayMachine m;
        seven_files(m);
        m.write("BAD.FLI", flc_file(1, 40));
        m.dir.file("BAD.FLC", std::string(200, 'x'));
        set_list(c.names);
        playallo();
        EXPECT_EQ(m.machine->printed(), c.printed) << c.names[0] << " " << c.names[1];
        EXPECT_EQ(m.machine->vga.mode(), 3);
        // Printed on the text screen, after the switch back.
        if (!c.printed.empty()) {
            EXPECT_EQ(m.machine->screen.row_text(1).substr(0, c.printed[0].size()), c.printed[0]);
        }
    }
}

TEST(Sequences, WithoutGraphicsNothingPlaysAndTheTagsAreCleared) {
    platform::HeadlessOptions options;
    options.graphics_available = false;
    for (int (*sequence)() : {playall, playallo, playtag, playtag2}) {
        PlayMachine m({}, options);
        set_list(seven_files(m), {1, 2});
        sequence();
        EXPECT_EQ(m.machine->printed(), Strings{"Not a vga/mcga display"});
        EXPECT_TRUE(m.frames().empty());
        expect_no_tags();
    }
}

TEST(Playall, KeysTypedAheadEndTheFollowingFilesOneEach) {
    // Four keys at 150 ms, while the first of five files plays; a fifth key at 2 s.
    KeyScript keys;
    keys.after(150, 'a').after(0, 'b').after(0, 'c').after(0, 'd').after(1850, 'e');
    PlayMachine m(std::move(keys));
    std::vector<std::string> names = seven_files(m);  // F1.FLI F2.FLC F3.FLI F4.FLC F5.FLI
    names.resize(5);
    set_list(names);
    playall();
    // File 1 up to the keys; file 2 (FLC) its first frame; file 3 (FLI) nothing; file 4 (FLC)
    // its first frame; file 5 loops until the last key.
    std::vector<int> shown = m.shown();
    ASSERT_GE(shown.size(), 5u);
    EXPECT_EQ((V{shown.begin(), shown.begin() + 4}), (V{11, 12, 21, 41}));
    for (std::size_t i = 4; i < shown.size(); ++i) EXPECT_EQ(shown[i] / 10, 5);
    EXPECT_EQ(m.frames()[3].time_ms, 150);  // the typed-ahead files took no time
    EXPECT_EQ(m.now(), 2000);
    EXPECT_FALSE(m.machine->keyboard.waiting());
}

TEST(Playallo, KeysLeftOverReachTheCaller) {
    KeyScript keys;
    keys.after(50, 'a').after(0, 'b').after(0, ' ');
    PlayMachine m(std::move(keys));
    std::vector<std::string> names = seven_files(m);
    names.resize(2);
    set_list(names);
    playallo();
    EXPECT_EQ(m.shown(), (V{11, 21}));
    ASSERT_TRUE(m.machine->key_waiting());
    EXPECT_EQ(m.machine->keyboard.read_code(), ' ');
    EXPECT_FALSE(m.machine->key_waiting());
}

}  // namespace
}  // namespace zoetix::testing
