/*
 * Plays single animation files through playonce and playit on a simulated machine and checks what
 * was shown. The playback tests put files into a PlayMachine, run a player by file name, then read
 * back the recorded frames, clock, printed messages and video mode. The extension picks the FLI or
 * the FLC path, whatever the file holds. The two paths differ in how they end and in whether they
 * report errors.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "play_machine.h"
#include "playback/playback.h"
#include "playback/single_play.h"

namespace zoetix::testing {
namespace {

using platform::KeyScript;
using V = std::vector<int>;
using T = std::vector<std::int64_t>;
using Strings = std::vector<std::string>;

// The offset is half of screen size minus flic size, rounded toward zero: (320 - 1) / 2 gives 159,
// and (320 - 641) / 2 gives -160, not -161. A larger flic gets negative offsets.
TEST(CenterFlic, OnTheGraphicsScreen) {
    struct Case {
        int width, height, xoff, yoff;
    } cases[] = {
        {320, 200, 0, 0}, {100, 50, 110, 75},     {321, 201, 0, 0},
        {1, 1, 159, 99},  {640, 480, -160, -140}, {641, 481, -160, -140},
    };
    for (const Case& c : cases) {
        Screen screen{320, 200, 3};
        Flic flic;
        flic.head.width = static_cast<std::uint16_t>(c.width);
        flic.head.height = static_cast<std::uint16_t>(c.height);
        center_flic(&flic, &screen);
        EXPECT_EQ(flic.xoff, c.xoff) << c.width << "x" << c.height;
        EXPECT_EQ(flic.yoff, c.yoff) << c.width << "x" << c.height;
    }
}

TEST(Playonce, FliPlaysOnceAndTheModeComesBack) {
    PlayMachine m;
    m.write("A.FLI", fli_file(3, 7));
    playonce("A.FLI");
    EXPECT_EQ(m.shown(), (V{1, 2, 3}));
    EXPECT_EQ(m.machine->vga.mode(), 3);
    EXPECT_TRUE(m.machine->printed().empty());
}

TEST(Playonce, FlcIsCentred) {
    PlayMachine m;
    m.write("A.FLC", flc_file(2, 40, 100, 50));
    playonce("A.FLC");
    ASSERT_EQ(m.frames().size(), 2u);
    // A 100x50 flic starts at column (320 - 100) / 2 = 110 and row (200 - 50) / 2 = 75, so its
    // last pixel is at column 209, row 124. The pixels just outside those corners must stay 0.
    const auto& px = m.frames()[1].pixels;
    EXPECT_EQ(px[75 * 320 + 110], 2);
    EXPECT_EQ(px[75 * 320 + 109], 0);
    EXPECT_EQ(px[74 * 320 + 110], 0);
    EXPECT_EQ(px[124 * 320 + 209], 2);
    EXPECT_EQ(px[125 * 320 + 209], 0);
    EXPECT_EQ(px[124 * 320 + 210], 0);
    EXPECT_EQ(m.machine->vga.mode(), 3);
}

TEST(Playonce, LargeFlcShowsItsMiddlePart) {
    PlayMachine m;
    flicwriter::Picture p;
    p.image = flicwriter::Image(640, 480);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) p.image.at(x, y) = static_cast<std::uint8_t>(x + y * 7);
    }
    m.write("BIG.FLC", flicwriter::make_animation({p}, flicwriter::Mix{}, 40));
    playonce("BIG.FLC");
    ASSERT_EQ(m.frames().size(), 1u);
    const auto& px = m.frames()[0].pixels;
    // With offsets -160 and -140 the top left shows image pixel (160, 140), 1140 modulo 256 = 116;
    // the bottom right shows (479, 339), 2852 modulo 256 = 36.
    EXPECT_EQ(px[0], static_cast<std::uint8_t>(160 + 140 * 7));
    EXPECT_EQ(px[199 * 320 + 319], static_cast<std::uint8_t>(479 + 339 * 7));
}

TEST(Playonce, FliContentUnderAnFlcNameIsPlayedByTheFlicReaderAtTheCorner) {
    PlayMachine m;
    m.write("A.FLC", fli_file(2, 7));
    playonce("A.FLC");
    EXPECT_EQ(m.shown(), (V{1, 2}));
    // FLI speed counts in 1/70 s, so a speed of 7 holds each frame for 100 ms.
    EXPECT_EQ(m.times(), (T{0, 100}));
    EXPECT_EQ(m.now(), 200);  // the reader waits the last frame's time
}

TEST(Playit, LoopsUntilAKeyWhichDoesNotReachTheCaller) {
    for (const char* name : {"A.FLI", "A.FLC"}) {
        SCOPED_TRACE(name);
        // Both files hold a frame for 100 ms, so frames start at 0, 100 and so on up to 900, ten
        // in all, before the key at 1000 ends the loop.
        PlayMachine m(KeyScript{}.after(1000, 'x'));
        m.write("A.FLI", fli_file(1, 7));
        m.write("A.FLC", flc_file(1, 100));
        playit(name);
        EXPECT_EQ(m.now(), 1000);
        EXPECT_EQ(m.frames().size(), 10u);  // a one-frame file loops on its ring frame
        EXPECT_FALSE(m.machine->keyboard.waiting());
        EXPECT_EQ(m.machine->vga.mode(), 3);
    }
}

TEST(Playonce, OneFrameFliShowsItsFrameAndReturnsAtOnce) {
    PlayMachine m;
    m.write("A.FLI", fli_file(1, 7));
    playonce("A.FLI");
    EXPECT_EQ(m.shown(), (V{1}));
    // Unlike the FLC path, the FLI path does not wait out the last frame's time.
    EXPECT_EQ(m.now(), 0);
}

TEST(Playonce, NoFramesFliDrawsNothing) {
    PlayMachine m;
    m.write("A.FLI", fli_file(0, 7));
    playonce("A.FLI");
    EXPECT_TRUE(m.frames().empty());
    EXPECT_TRUE(m.machine->printed().empty());
}

TEST(Playit, KeyWaitingBeforeAnFliPlayEndsItBeforeTheFirstFrame) {
    for (bool once : {false, true}) {
        PlayMachine m(KeyScript{}.after(0, 'x'));
        // Asked once here so that the key scripted for time 0 is already waiting when the play
        // starts.
        m.machine->key_waiting();
        m.write("A.FLI", fli_file(3, 7));
        once ? playonce("A.FLI") : playit("A.FLI");
        EXPECT_TRUE(m.frames().empty());
        EXPECT_TRUE(m.machine->printed().empty());
        EXPECT_FALSE(m.machine->keyboard.waiting());
    }
}

// The extension is matched by case: A.FLI exists, yet A.fli chooses no player.
TEST(Playit, NamesThatChooseNoPlayerTouchNothing) {
    for (const char* name : {"A.fli", "A.flc", "", "A.FLX", "README"}) {
        PlayMachine m;
        m.write("A.FLI", fli_file(2, 7));
        m.machine->screen.write("browser");
        // After a switch to graphics and back the mode would read 3 again, so the version is
        // compared instead.
        const auto version = m.machine->vga.version();
        playit(name);
        playonce(name);
        EXPECT_EQ(m.machine->vga.version(), version) << name;  // no mode switch
        EXPECT_TRUE(m.machine->printed().empty()) << name;
        EXPECT_EQ(m.machine->screen.row_text(1).substr(0, 7), "browser");
    }
}

TEST(Playit, FliErrorsArePrintedOnTheTextScreenAfterTheModeIsBack) {
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {{"GONE.FLI", "Can't find file"}, {"FLC.FLI", "Not correct type of file"}};
    for (const Case& c : cases) {
        for (bool once : {false, true}) {
            PlayMachine m;
            m.write("FLC.FLI", flc_file(2, 40));
            once ? playonce(c.name) : playit(c.name);
            EXPECT_EQ(m.machine->printed(), Strings{c.message});
            EXPECT_EQ(m.machine->vga.mode(), 3);
            // Text put out in graphics mode does not reach the text screen, so a message in row 1
            // means the mode was restored before printing.
            EXPECT_EQ(m.machine->screen.row_text(1).substr(0, std::strlen(c.message)), c.message);
        }
    }
}

TEST(Playit, FlcErrorsPrintNothing) {
    for (const char* name : {"GONE.FLC", "TEXT.FLC"}) {
        PlayMachine m;
        m.dir.file("TEXT.FLC",
                   "not an animation at all, but long enough to hold a header......"
                   "................................................................");
        playit(name);
        playonce(name);
        EXPECT_TRUE(m.machine->printed().empty()) << name;
        EXPECT_EQ(m.machine->vga.mode(), 3);
    }
}

TEST(Playit, WithoutGraphicsFliSaysSoAndFlcSaysNothing) {
    platform::HeadlessOptions options;
    options.graphics_available = false;
    for (bool once : {false, true}) {
        PlayMachine m({}, options);
        m.write("A.FLI", fli_file(2, 7));
        m.write("A.FLC", flc_file(2, 40));
        once ? playonce("A.FLI") : playit("A.FLI");
        EXPECT_EQ(m.machine->printed(), Strings{"Not a vga/mcga display"});
        once ? playonce("A.FLC") : playit("A.FLC");
        // The list still holds the FLI play's message alone, so the FLC play added nothing.
        EXPECT_EQ(m.machine->printed(), Strings{"Not a vga/mcga display"});
        EXPECT_TRUE(m.frames().empty());
        EXPECT_EQ(m.machine->vga.mode(), 3);
    }
}

}  // namespace
}  // namespace zoetix::testing
