/*
 * Checks the player that opens a Machine for the display and a Flic for the file, then plays once
 * or in a loop. The play helper runs the whole sequence, and the tests compare pictures, times,
 * leftover keys and the display mode afterwards. Other tests cover opening and closing on their
 * own, and the last one compares clipped drawing with a pixel by pixel calculation. Unlike the FLI
 * player's tests, these start in text mode and expect it back at the end.
 */
#include "playback/flic_reader.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include "flicwriter/file.h"
#include "play_machine.h"
#include "playback/picture.h"

namespace zoetix::testing {
namespace {

using platform::KeyScript;
using V = std::vector<int>;
using T = std::vector<std::int64_t>;

// Counts the entries Linux lists for this process. The dot entries and the descriptor opendir
// itself holds are included, so the number means something only when compared with another call.
int open_descriptors() {
    int n = 0;
    DIR* d = opendir("/proc/self/fd");
    while (readdir(d) != nullptr) ++n;
    closedir(d);
    return n;
}

// Opens the machine and the file, plays, and closes both, as the callers do.
ErrCode play(const char* name, bool once) {
    Machine machine;
    Flic flic;
    ErrCode err = machine_open(&machine);
    // A machine that failed to open is not closed.
    if (err < 0) return err;
    err = flic_open(&flic, name);
    // flic_close runs only after a successful open, while machine_close runs either way, so the
    // text mode comes back even when the file is bad. The result of the play is kept across both
    // closes.
    if (err >= 0) {
        err = once ? flic_play_once(&flic, &machine) : flic_play_loop(&flic, &machine);
        flic_close(&flic);
    }
    machine_close(&machine);
    return err;
}

// Mode 3 is the text mode the machine starts in. It has to be remembered before the switch, or
// closing could not bring it back.
TEST(FlicReader, MachineKeepsTheOldModeAndSwitchesBack) {
    PlayMachine m;
    Machine machine;
    EXPECT_EQ(machine_open(&machine), Success);
    EXPECT_EQ(machine.screen.old_mode, 3);
    EXPECT_EQ(m.machine->vga.mode(), 0x13);
    EXPECT_EQ(screen_width(&machine.screen), 320);
    EXPECT_EQ(screen_height(&machine.screen), 200);
    machine_close(&machine);
    EXPECT_EQ(m.machine->vga.mode(), 3);
}

TEST(FlicReader, MachineWithoutGraphicsFailsAndStaysInTextMode) {
    platform::HeadlessOptions options;
    options.graphics_available = false;
    PlayMachine m({}, options);
    Machine machine;
    EXPECT_LT(machine_open(&machine), 0);
    EXPECT_EQ(m.machine->vga.mode(), 3);
}

// The second file holds FLI data under an FLC name, so the kind must come from the header and not
// from the extension. The same Flic is opened again after its close.
TEST(FlicReader, OpenAcceptsFlcAndFli) {
    PlayMachine m;
    m.write("A.FLC", flc_file(3, 50, 100, 60));
    m.write("B.FLC", fli_file(2, 7));
    Flic flic;
    ASSERT_EQ(flic_open(&flic, "A.FLC"), Success);
    EXPECT_EQ(flic.head.type, 0xAF12);
    EXPECT_EQ(flic.head.width, 100);
    EXPECT_EQ(flic.head.height, 60);
    EXPECT_EQ(flic.head.frames, 3);
    EXPECT_EQ(flic.xoff, 0);
    EXPECT_EQ(flic.yoff, 0);
    flic_close(&flic);
    ASSERT_EQ(flic_open(&flic, "B.FLC"), Success);
    EXPECT_EQ(flic.head.type, 0xAF11);
    flic_close(&flic);
}

// Covers three ways to fail: a type that is not accepted, a file shorter than the 128-byte header,
// and no file at all. In the first two the file does exist, so a descriptor could be left behind.
TEST(FlicReader, FailedOpenLeavesNoFileOpen) {
    PlayMachine m;
    flicwriter::Bytes other = flicwriter::write_file(flc_file(2, 50));
    other[4] = 0x44;  // 0xAF44: another variant
    m.write_bytes("OTHER.FLC", other);
    m.write_bytes("SHORT.FLC", flicwriter::Bytes(other.begin(), other.begin() + 100));
    // Taken after the files are written, so that only the opens below can change the count.
    const int before = open_descriptors();
    for (const char* name : {"OTHER.FLC", "SHORT.FLC", "MISSING.FLC"}) {
        Flic flic;
        EXPECT_LT(flic_open(&flic, name), 0) << name;
        EXPECT_EQ(open_descriptors(), before) << name;
    }
}

// Three frames of 40 ms end at 120, because the last picture also gets its full time. The FLI
// player's once play returns as soon as the last picture is up.
TEST(FlicReader, OncePlayWaitsEachFrameTimeIncludingTheLast) {
    PlayMachine m;
    m.write("A.FLC", flc_file(3, 40));
    EXPECT_EQ(play("A.FLC", true), Success);
    EXPECT_EQ(m.shown(), (V{1, 2, 3}));
    EXPECT_EQ(m.times(), (T{0, 40, 80}));
    EXPECT_EQ(m.now(), 120);
    EXPECT_EQ(m.machine->vga.mode(), 3);
}

TEST(FlicReader, FrameDelayOverridesTheHeaderSpeed) {
    PlayMachine m;
    flicwriter::File file = flc_file(3, 40);
    // Frame 2 appears at 40 and now stays for 100 ms, which puts frame 3 at 140. Frame 3 falls
    // back to the header's 40 ms, ending at 180.
    file.frames[1].delay = 100;
    m.write("A.FLC", file);
    EXPECT_EQ(play("A.FLC", true), Success);
    EXPECT_EQ(m.times(), (T{0, 40, 140}));
    EXPECT_EQ(m.now(), 180);
}

// The unit follows the file's type: 7 means 7/70 s here, not 7 ms, although the name ends in FLC.
TEST(FlicReader, FliFileIsTimedInJiffies) {
    PlayMachine m;
    m.write("A.FLC", fli_file(3, 7));
    EXPECT_EQ(play("A.FLC", true), Success);
    EXPECT_EQ(m.times(), (T{0, 100, 200}));
}

// The ring frame at 120 ms looks like picture 1, and pictures 2 and 3 follow at 160 and 200. The
// key at 230 ends the last wait 10 ms early.
TEST(FlicReader, LoopPlaysTheRingFrameAndReadsTheKey) {
    PlayMachine m(KeyScript{}.after(230, 'x'));
    m.write("A.FLC", flc_file(3, 40));
    EXPECT_EQ(play("A.FLC", false), Success);
    EXPECT_EQ(m.shown(), (V{1, 2, 3, 1, 2, 3}));
    EXPECT_EQ(m.times(), (T{0, 40, 80, 120, 160, 200}));
    EXPECT_EQ(m.now(), 230);
    EXPECT_FALSE(m.machine->keyboard.waiting());
}

// Here the first picture is drawn before the keyboard is looked at, in both kinds of play. The FLI
// player, given the same key, draws nothing.
TEST(FlicReader, KeyWaitingAtTheStartIsReadAtTheFirstWait) {
    for (bool once : {false, true}) {
        PlayMachine m(KeyScript{}.after(0, 'x'));
        m.machine->key_waiting();
        m.write("A.FLC", flc_file(3, 40));
        EXPECT_EQ(play("A.FLC", once), Success);
        EXPECT_EQ(m.shown(), (V{1}));
        EXPECT_FALSE(m.machine->keyboard.waiting()) << once;
    }
}

TEST(FlicReader, OnceKeyDuringAWaitIsReadKeyAtItsEndStays) {
    {
        // Frame 2 is up from 40 to 80 ms, so a key at 50 falls inside its wait. It cuts the wait
        // short and is consumed.
        PlayMachine m(KeyScript{}.after(50, 'x'));
        m.write("A.FLC", flc_file(3, 40));
        EXPECT_EQ(play("A.FLC", true), Success);
        EXPECT_EQ(m.shown(), (V{1, 2}));
        EXPECT_EQ(m.now(), 50);
        EXPECT_FALSE(m.machine->keyboard.waiting());
    }
    {
        // Typed just as frame 2's time is over: found after the wait, left for the caller.
        PlayMachine m(KeyScript{}.after(80, 'x'));
        m.write("A.FLC", flc_file(3, 40));
        EXPECT_EQ(play("A.FLC", true), Success);
        EXPECT_EQ(m.shown(), (V{1, 2}));
        EXPECT_EQ(m.now(), 80);
        EXPECT_TRUE(m.machine->keyboard.waiting());
    }
    {
        // After the last frame's time the play is over: the key stays for the caller.
        PlayMachine m(KeyScript{}.after(200, 'x'));
        m.write("A.FLC", flc_file(3, 40));
        EXPECT_EQ(play("A.FLC", true), Success);
        EXPECT_EQ(m.now(), 120);
        // Moves the virtual clock on to the moment the key is typed. At 120 ms it has not arrived
        // yet, so asking then would prove nothing.
        m.machine->sleep_until(200);
        EXPECT_TRUE(m.machine->keyboard.waiting());
    }
}

TEST(FlicReader, OnceOnADisplaySlowerThanTheFileTheStoppingKeyIsStillRead) {
    // Each picture takes 50 ms to show, each frame lasts 40 ms: every wait begins late.
    platform::HeadlessOptions slow;
    // With every wait starting after its deadline, a key could be noticed only outside the waits,
    // where a once play leaves it unread. The key that stops the play must be consumed all the
    // same.
    slow.picture_cost_ms = 50;
    PlayMachine m(KeyScript{}.after(120, 'x'), slow);
    m.write("A.FLC", flc_file(20, 40));
    EXPECT_EQ(play("A.FLC", true), Success);
    // Shows that the key ended the play early, without fixing how many pictures fit in before it.
    EXPECT_LT(m.frames().size(), 20u);
    EXPECT_FALSE(m.machine->keyboard.waiting());
}

// A loop with nothing to show still waits for its key at 300 ms, while a once play returns without
// any time passing.
TEST(FlicReader, NoFrames) {
    {
        PlayMachine m(KeyScript{}.after(300, 'x'));
        m.write("A.FLC", flc_file(0, 40));
        EXPECT_EQ(play("A.FLC", false), Success);
        for (const auto& f : m.frames()) EXPECT_TRUE(is_black(f));
        EXPECT_EQ(m.now(), 300);
        EXPECT_FALSE(m.machine->keyboard.waiting());
    }
    {
        PlayMachine m;
        m.write("A.FLC", flc_file(0, 40));
        EXPECT_EQ(play("A.FLC", true), Success);
        EXPECT_TRUE(m.frames().empty());
        EXPECT_EQ(m.now(), 0);
    }
}

TEST(FlicReader, BadFrameIsNegative) {
    PlayMachine m;
    flicwriter::Bytes bytes = flicwriter::write_file(flc_file(3, 40));
    // Leaves frame 1 whole and cuts frame 2 after 30 bytes, so the error comes up in the middle of
    // a play.
    bytes.resize(frame_offset(bytes, 2) + 30);
    m.write_bytes("A.FLC", bytes);
    EXPECT_LT(play("A.FLC", true), 0);
    EXPECT_LT(play("A.FLC", false), 0);
    EXPECT_EQ(m.machine->vga.mode(), 3);
}

// Every pixel of the image tells where it came from.
std::vector<std::uint8_t> decoded_coordinates(int width, int height, flic::Decoder& decoder,
                                              flicwriter::Bytes& bytes,
                                              std::unique_ptr<flic::MemorySource>& source) {
    flicwriter::Picture p;
    p.image = flicwriter::Image(width, height);
    for (int y = 0; y < height; ++y) {
        // A step right adds 3 and a step down adds 5, modulo 256, so a picture shifted by one
        // pixel doesn't match. For example, (100, 0) gives 300, stored as 44.
        for (int x = 0; x < width; ++x) p.image.at(x, y) = static_cast<std::uint8_t>(x * 3 + y * 5);
    }
    // The bytes and the source belong to the caller, so they outlive this call along with the
    // decoder opened on them.
    bytes = flicwriter::write_file(flicwriter::make_animation({p}, flicwriter::Mix{}, 10));
    source = std::make_unique<flic::MemorySource>(bytes);
    EXPECT_EQ(decoder.open(*source), flic::Error::ok);
    EXPECT_EQ(decoder.next_frame(), flic::Error::ok);
    return p.image.pixels;
}

// The offsets cut the image at each edge of the screen. At -99, -49 a single pixel is left, at
// -100, 320 or 200 nothing is, and 3 x 3 at 317, 197 just fits the corner. The offset -70000 lies
// beyond 16 bits, so narrowing it would bring the image back to a wrong place.
TEST(FlicReader, DrawingIsClippedForEveryOffset) {
    struct Case {
        int width, height, xoff, yoff;
    } cases[] = {
        {100, 50, 0, 0},        {100, 50, 110, 75},  {100, 50, -30, -20},       {100, 50, 250, 170},
        {100, 50, -99, -49},    {100, 50, -100, 10}, {100, 50, 320, 0},         {100, 50, 10, 200},
        {640, 480, -160, -140}, {3, 3, 317, 197},    {100, 50, -70000, -70000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.width << "x" << c.height << " at " << c.xoff << "," << c.yoff);
        flic::Decoder decoder;
        flicwriter::Bytes bytes;
        std::unique_ptr<flic::MemorySource> source;
        auto image = decoded_coordinates(c.width, c.height, decoder, bytes, source);
        platform::Vga vga;
        vga.set_mode(0x13);
        // Fills the screen with a marker, so that pixels outside the image can be checked to be
        // untouched.
        std::fill(vga.pixels(), vga.pixels() + 320 * 200, 0xEE);
        draw_picture(vga, decoder, c.xoff, c.yoff);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                // Goes from screen to image coordinates: with xoff -30, screen column 0 shows
                // image column 30. The bounds are tested before the image is indexed.
                int ix = x - c.xoff, iy = y - c.yoff;
                bool inside = ix >= 0 && iy >= 0 && ix < c.width && iy < c.height;
                int want = inside ? image[iy * c.width + ix] : 0xEE;
                // Stops the test at the first wrong pixel, instead of reporting up to 64000 of
                // them.
                ASSERT_EQ(vga.pixel(x, y), want) << "at " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace zoetix::testing
