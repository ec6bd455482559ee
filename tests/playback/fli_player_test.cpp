/*
 * Plays small generated FLI files on a headless machine and checks which pictures appear, at what
 * time on the virtual clock, which keys are taken and which code comes back. A typical test sets
 * up OnGraphics, writes a file into its scratch directory, calls fli_until or fli_play, then reads
 * the record kept by the machine. Pictures are numbered by their first pixel, so a list such as 1,
 * 2, 3, 1 gives the order of play. The recording stop test keeps its state in globals, which a
 * test has to set before it plays.
 */
#include "playback/fli_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "flicwriter/file.h"
#include "platform/dos/dos.h"
#include "play_machine.h"
#include "playback/single_play.h"

namespace zoetix::testing {
namespace {

using platform::KeyScript;
using V = std::vector<int>;
using T = std::vector<std::int64_t>;

// The FLI player draws on the mode its caller has set.
struct OnGraphics : PlayMachine {
    // The base class has to be built first, since the mode call needs a running platform.
    // ErrorCodes later checks that the mode is still 0x13 after a play.
    explicit OnGraphics(KeyScript script = {}) : PlayMachine(std::move(script)) {
        dos::dos_set_vmode(0x13);
    }
};

// 7 jiffies = 100 ms.
constexpr std::uint32_t k100ms = 7;

// The stop test is handed three ints and nothing else, so its log and its limit live outside it.
// Clear the log and set the limit before each play that uses it, or results of an earlier one leak
// in.
std::vector<std::tuple<int, int, int>> g_calls;
int g_stop_after = 0;

// Records its calls and ends the play once cur_frame reaches g_stop_after.
int recording_test(int cur_frame, int frame_count, int cur_loop) {
    g_calls.emplace_back(cur_frame, frame_count, cur_loop);
    // Nonzero lets the play go on and 0 ends it. With a limit of 7, frame 6 still returns 1 and
    // frame 7 returns 0.
    return cur_frame < g_stop_after ? 1 : 0;
}

TEST(FliPlayer, OncePlayShowsEachFrameAtItsTimeAndEndsOnTheLast) {
    OnGraphics m;
    m.write("A.FLI", fli_file(4, k100ms));
    // A speed of -1 keeps the one stored in the file, here 7 jiffies, which at 70 a second is 100
    // ms.
    EXPECT_EQ(fli_until("A.FLI", -1, fli_until_finished), 0);
    EXPECT_EQ(m.shown(), (V{1, 2, 3, 4}));
    EXPECT_EQ(m.times(), (T{0, 100, 200, 300}));
    EXPECT_EQ(m.now(), 300);  // no frame time after the last
}

// cur_frame goes on counting across passes instead of wrapping, and it is the number of pictures
// shown so far. With three frames, the call with 6 reports loop 2, and the call with 7 stops the
// play after seven pictures.
TEST(FliPlayer, StopTestIsAskedBeforeTheFirstFrameAndWhileWaiting) {
    OnGraphics m;
    m.write("A.FLI", fli_file(3, k100ms));
    g_calls.clear();
    g_stop_after = 7;
    EXPECT_EQ(fli_until("A.FLI", -1, recording_test), 0);
    // 1, 2, 3, ring (looks like 1), 2, 3, ring: passes counted as they complete.
    EXPECT_EQ(m.shown(), (V{1, 2, 3, 1, 2, 3, 1}));
    // Asked again and again while waiting: the same arguments until the next frame.
    g_calls.erase(std::unique(g_calls.begin(), g_calls.end()), g_calls.end());
    // The entry with frame 0 is the question put before anything is drawn. The loop number rises
    // at 3 and 6, when a pass is complete.
    std::vector<std::tuple<int, int, int>> expected{{0, 3, 0}, {1, 3, 0}, {2, 3, 0}, {3, 3, 1},
                                                    {4, 3, 1}, {5, 3, 1}, {6, 3, 2}, {7, 3, 2}};
    EXPECT_EQ(g_calls, expected);
}

// The ring frame takes the place of frame 1 from the second pass on, so pass two starts at 300 ms
// and pass three at 600. The key at 650 falls in the middle of that last frame's time.
TEST(FliPlayer, LoopingPlayRunsThroughTheRingFrameUntilAKeyWhichItReads) {
    OnGraphics m(KeyScript{}.after(650, 'x'));
    m.write("A.FLI", fli_file(3, k100ms));
    EXPECT_EQ(fli_play("A.FLI"), 0);
    EXPECT_EQ(m.shown(), (V{1, 2, 3, 1, 2, 3, 1}));
    EXPECT_EQ(m.times(), (T{0, 100, 200, 300, 400, 500, 600}));
    EXPECT_EQ(m.now(), 650);  // the key ends the wait at once
    EXPECT_FALSE(m.machine->keyboard.waiting());
}

// Frames start at 0, 100, 200, 300 and 400 ms, so the key at 450 comes while frame 1 is up for the
// third time.
TEST(FliPlayer, FileWithoutRingFrameStartsAgainFromFrameOne) {
    OnGraphics m(KeyScript{}.after(450, 'x'));
    m.write("A.FLI", fli_file(2, k100ms, /*ring=*/false));
    EXPECT_EQ(fli_play("A.FLI"), 0);
    EXPECT_EQ(m.shown(), (V{1, 2, 1, 2, 1}));
}

// The key is looked for before the first picture and is also consumed, so it can't end a following
// play as well.
TEST(FliPlayer, KeyWaitingAtTheStartEndsThePlayBeforeAnyFrame) {
    OnGraphics m(KeyScript{}.after(0, 'x'));
    m.write("A.FLI", fli_file(3, k100ms));
    EXPECT_EQ(fli_play("A.FLI"), 0);
    EXPECT_TRUE(m.frames().empty());
    EXPECT_FALSE(m.machine->keyboard.waiting());
}

// An extended key arrives as two codes, a zero and then the scan code. Reading just the first
// would leave the second behind to be taken for another key.
TEST(FliPlayer, ExtendedKeyIsReadWhole) {
    OnGraphics m(KeyScript{}.after(150, platform::extended(platform::scan::kDown)));
    m.write("A.FLI", fli_file(3, k100ms));
    EXPECT_EQ(fli_play("A.FLI"), 0);
    EXPECT_FALSE(m.machine->key_waiting());
}

// It takes 71 frames to have 70 full intervals between the first and the last. The second frame is
// due at 1000/70 ms, rounded up to 15, and the last at exactly 1000, so the rounding must not add
// up.
TEST(FliPlayer, SpeedZeroPlaysSeventyFramesASecond) {
    OnGraphics m;
    m.write("A.FLI", fli_file(71, 0));
    EXPECT_EQ(fli_until("A.FLI", -1, fli_until_finished), 0);
    ASSERT_EQ(m.frames().size(), 71u);
    EXPECT_EQ(m.times()[1], 15);
    EXPECT_EQ(m.times()[70], 1000);
}

// 14 jiffies are 200 ms, twice the file's own frame time.
TEST(FliPlayer, SpeedArgumentOverridesTheFileSpeed) {
    OnGraphics m;
    m.write("A.FLI", fli_file(3, k100ms));
    EXPECT_EQ(fli_until("A.FLI", 14, fli_until_finished), 0);
    EXPECT_EQ(m.times(), (T{0, 200, 400}));
}

TEST(FliPlayer, NoFramesLoopingWaitsForAKeyWithoutDrawing) {
    OnGraphics m(KeyScript{}.after(500, 'x'));
    m.write("A.FLI", fli_file(0, k100ms));
    EXPECT_EQ(fli_play("A.FLI"), 0);
    // Black pictures are allowed here, as a mode switch leaves one. What must not appear is any
    // drawn content.
    for (const auto& f : m.frames()) EXPECT_TRUE(is_black(f));
    EXPECT_EQ(m.now(), 500);
    EXPECT_FALSE(m.machine->keyboard.waiting());
}

TEST(FliPlayer, NoFramesOnceDrawsNothingAndReturnsAtOnce) {
    OnGraphics m;
    m.write("A.FLI", fli_file(0, k100ms));
    EXPECT_EQ(fli_until("A.FLI", -1, fli_until_finished), 0);
    EXPECT_TRUE(m.frames().empty());
    EXPECT_EQ(m.now(), 0);
}

TEST(FliPlayer, DrawsFromTheTopLeftCornerWithThePalette) {
    OnGraphics m;
    // Marks the last pixel of the screen while the first keeps colour 1, so both corners pin down
    // the position. Colour 200 gets a red level of 42, within the 0 to 63 range of a VGA palette.
    auto pictures = numbered_pictures(1);
    pictures[0].image.at(319, 199) = 200;
    pictures[0].palette[3 * 200] = 42;
    flicwriter::Mix mix;
    mix.type = flicwriter::kFli;
    mix.changes = flicwriter::Changes::byte_run;
    mix.palette_chunk = flicwriter::kColor64;
    m.write("A.FLI", flicwriter::make_animation(pictures, mix, k100ms));
    EXPECT_EQ(fli_until("A.FLI", -1, fli_until_finished), 0);
    ASSERT_EQ(m.frames().size(), 1u);
    const auto& f = m.frames()[0];
    EXPECT_EQ(f.pixels[0], 1);
    EXPECT_EQ(f.pixels[199 * 320 + 319], 200);
    EXPECT_EQ(f.palette[3 * 200], 42);
}

// A two-frame FLI file and where its second frame starts.
struct TwoFrames {
    flicwriter::Bytes bytes;
    std::size_t frame2;
};
TwoFrames two_frames() {
    TwoFrames t{flicwriter::write_file(fli_file(2, k100ms)), 0};
    // Needs the finished bytes, because the offset is found by walking the sizes stored in them.
    t.frame2 = frame_offset(t.bytes, 2);
    return t;
}

// One damaged or unsuitable file, the code fli_until must return for it, and how many pictures
// appear before the error is met.
struct ErrorCase {
    const char* what;
    flicwriter::Bytes bytes;  // empty: no file
    int code;
    int frames_drawn;
};

std::vector<ErrorCase> error_cases() {
    std::vector<ErrorCase> cases;
    cases.push_back({"missing file", {}, -3, 0});
    flicwriter::Bytes flc = flicwriter::write_file(flc_file(2, 100));
    cases.push_back({"an FLC file", flc, -5, 0});
    flicwriter::Bytes short_header(flc.begin(), flc.begin() + 60);
    // The type word is stored low byte first at offset 4, so this turns 0xAF12 into 0xAF11. The
    // type now passes as FLI, and the missing part of the 128-byte header is the only thing left
    // to reject.
    short_header[4] = 0x11;
    cases.push_back({"header cut short", short_header, -5, 0});
    TwoFrames cut = two_frames();
    // Keeps the second frame's 16-byte header and 14 bytes after it. The first frame is whole and
    // is still drawn.
    cut.bytes.resize(cut.frame2 + 30);
    cases.push_back({"second frame cut short", cut.bytes, -8, 1});
    TwoFrames bad = two_frames();
    bad.bytes[bad.frame2 + 4] = 0x00;  // frame type 0xF100
    cases.push_back({"second frame not a frame", bad.bytes, -6, 1});
    flicwriter::File huge;
    huge.type = flicwriter::kFli;
    // The sides multiply to over four thousand million pixels. No frame follows the header, so the
    // size has to be refused before any frame is read.
    huge.width = 65535;
    huge.height = 65535;
    huge.frames_field = 1;
    cases.push_back({"image too large", flicwriter::write_file(huge), -2, 0});
    return cases;
}

TEST(FliPlayer, ErrorCodes) {
    for (const ErrorCase& c : error_cases()) {
        SCOPED_TRACE(c.what);
        OnGraphics m;
        // With no bytes nothing is written, and the open finds no file.
        if (!c.bytes.empty()) m.write_bytes("A.FLI", c.bytes);
        EXPECT_EQ(fli_until("A.FLI", -1, fli_until_finished), c.code);
        EXPECT_EQ(static_cast<int>(m.frames().size()), c.frames_drawn);
        EXPECT_EQ(m.machine->vga.mode(), 0x13);  // the player never switches
    }
}

// Zero and above count as success, and the known errors run from -2 to -10. The values just
// outside that range and the lowest 16-bit number check that the lookup stays within its bounds.
TEST(FliPlayer, ErrorMessages) {
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {0, "Everything seems ok"},
        {7, "Everything seems ok"},
        {-1, "Unknown error"},
        {-2, "Out of memory"},
        {-3, "Can't find file"},
        {-4, "Can't make file (disk write-protected?)"},
        {-5, "Not correct type of file"},
        {-6, "File internally damaged"},
        {-7, "Wrong resolution, not 320x200"},
        {-8, "File too short"},
        {-9, "Unable to write all of file"},
        {-10, "Error during seek"},
        {-11, "Unknown error"},
        {-32768, "Unknown error"},
    };
    for (const Case& c : cases) EXPECT_STREQ(fli_error_message(c.code), c.text) << c.code;
}

}  // namespace
}  // namespace zoetix::testing
