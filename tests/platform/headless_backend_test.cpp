#include "platform/headless/headless_backend.h"

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "platform/platform.h"

namespace platform {
namespace {

struct Machine {
    explicit Machine(KeyScript script, HeadlessOptions options = {}) {
        auto b = std::make_unique<HeadlessBackend>(std::move(script), options);
        backend = b.get();
        machine = std::make_unique<Platform>(std::move(b), "/");
        scope = std::make_unique<CurrentPlatform>(*machine);
        backend->open(*machine);
    }
    HeadlessBackend* backend;
    std::unique_ptr<Platform> machine;
    std::unique_ptr<CurrentPlatform> scope;
};

TEST(Headless, DelayAdvancesTheVirtualClockAndToneIsRecorded) {
    Machine m{KeyScript{}};
    dos::sound(50);
    dos::delay(350);
    dos::nosound();
    EXPECT_EQ(dos::clock_ms(), 350);
    ASSERT_EQ(m.backend->tones().size(), 1u);
    EXPECT_EQ(m.backend->tones()[0].hz, 50u);
    EXPECT_EQ(m.backend->tones()[0].duration_ms(), 350);
}

TEST(Headless, GetchWithScriptUsedUpEndsTheRun) {
    Machine m{KeyScript{}.key('a')};
    EXPECT_EQ(dos::getch(), 'a');
    EXPECT_THROW(dos::getch(), ScriptEnded);
}

TEST(Headless, UntimedKeysArriveAtTheNextWaitOnly) {
    Machine m{KeyScript{}.key('a').key('b')};
    EXPECT_FALSE(dos::kbhit());  // not waiting yet: nothing typed
    EXPECT_EQ(dos::getch(), 'a');
    EXPECT_FALSE(dos::kbhit());
    EXPECT_EQ(dos::getch(), 'b');
}

TEST(Headless, BurstIsTypedAheadAllAtOnce) {
    Machine m{KeyScript{}.burst({character('x'), extended(scan::kDown), character('y')})};
    EXPECT_EQ(dos::getch(), 'x');
    EXPECT_TRUE(dos::kbhit());
    EXPECT_EQ(dos::getch(), 0);
    EXPECT_EQ(dos::getch(), 0x50);
    EXPECT_EQ(dos::getch(), 'y');
}

TEST(Headless, TimedKeyEndsAWaitWithDeadlineAtItsTime) {
    Machine m{KeyScript{}.after(1000, 'q')};
    Platform& p = *m.machine;
    EXPECT_FALSE(p.wait_for_key_until(400));
    EXPECT_EQ(p.now_ms(), 400);
    EXPECT_TRUE(p.wait_for_key_until(5000));
    EXPECT_EQ(p.now_ms(), 1000);
    EXPECT_EQ(dos::dos_key_in(), 'q');
}

TEST(Headless, AWaitWithAKeyAlreadyThereStillShowsThePicture) {
    // A key typed ahead ends a play at its first wait; the frame drawn before it must still
    // reach the display.
    Machine m{KeyScript{}.burst({character('x')})};
    Platform& p = *m.machine;
    p.wait_for_key_until(10);
    ASSERT_TRUE(p.keyboard.waiting());
    dos::dos_set_vmode(0x13);
    p.vga.pixels()[0] = 3;
    p.vga.changed();
    const int before = m.backend->presents();
    EXPECT_TRUE(p.wait_for_key_until(p.now_ms() + 40));
    EXPECT_EQ(m.backend->presents(), before + 1);
    ASSERT_EQ(m.backend->frames().size(), 1u);
    EXPECT_EQ(m.backend->frames()[0].pixels[0], 3);
}

TEST(Headless, KeysTypedDuringADelayWaitInTheQueue) {
    Machine m{KeyScript{}.after(100, 'k')};
    dos::delay(300);
    EXPECT_EQ(dos::clock_ms(), 300);
    EXPECT_TRUE(dos::kbhit());
}

TEST(Headless, LoopingWaitWithNoKeysLeftEndsAtIdleLimit) {
    HeadlessOptions options;
    options.idle_limit_ms = 5000;
    Machine m{KeyScript{}, options};
    Platform& p = *m.machine;
    EXPECT_THROW(
        {
            for (std::int64_t t = 100;; t += 100) p.wait_for_key_until(t);
        },
        ScriptEnded);
    EXPECT_LE(p.now_ms(), 5100);
}

TEST(Headless, PicturesInMode13AreRecordedWhenTheyChange) {
    Machine m{KeyScript{}};
    dos::dos_set_vmode(0x13);
    Platform& p = *m.machine;
    p.vga.pixels()[5] = 7;
    p.vga.changed();
    dos::delay(10);
    dos::delay(10);  // nothing new: no second record
    ASSERT_EQ(m.backend->frames().size(), 1u);
    EXPECT_EQ(m.backend->frames()[0].time_ms, 0);
    EXPECT_EQ(m.backend->frames()[0].pixels[5], 7);
}

TEST(Headless, GraphicsModeThatDoesNotTakeLeavesTextMode) {
    HeadlessOptions options;
    options.graphics_available = false;
    Machine m{KeyScript{}, options};
    dos::dos_set_vmode(0x13);
    EXPECT_EQ(dos::dos_get_vmode(), 3);
}

}  // namespace
}  // namespace platform
