#include "playback/frame_clock.h"

#include <gtest/gtest.h>

namespace zoetix {
namespace {

using Unit = FrameClock::Unit;

TEST(FrameClock, JiffyDeadlinesAreAbsoluteAndNeverEarly) {
    FrameClock clock(Unit::jiffy, 1000);
    std::int64_t deadline = 0;
    for (int k = 1; k <= 1000; ++k) {
        deadline = clock.advance(1, deadline == 0 ? 1000 : deadline);
        // k/70 s, rounded up to the millisecond: no rounding error piles up.
        EXPECT_EQ(deadline, 1000 + (k * 1000 + 69) / 70) << "frame " << k;
    }
    EXPECT_EQ(deadline, 1000 + 14286);
}

TEST(FrameClock, MillisecondsAndMixedDelays) {
    FrameClock clock(Unit::millisecond, 0);
    EXPECT_EQ(clock.advance(40, 0), 40);
    EXPECT_EQ(clock.advance(100, 40), 140);
    EXPECT_EQ(clock.advance(15, 140), 155);
    // Faster than a jiffy is the file's own choice: only speed 0 is held to 70 a second.
    EXPECT_EQ(clock.advance(5, 155), 160);
    EXPECT_EQ(clock.advance(1, 160), 161);
}

TEST(FrameClock, SpeedZeroIsAtMostSeventyFramesASecond) {
    for (Unit unit : {Unit::jiffy, Unit::millisecond}) {
        FrameClock clock(unit, 0);
        std::int64_t deadline = 0;
        for (int k = 0; k < 70; ++k) deadline = clock.advance(0, deadline);
        EXPECT_EQ(deadline, 1000);
    }
}

TEST(FrameClock, ShortStallsAreMadeUp) {
    FrameClock clock(Unit::jiffy, 0);
    std::int64_t deadline = 0;
    for (int k = 1; k <= 10; ++k) deadline = clock.advance(1, deadline);
    EXPECT_EQ(deadline, 143);
    // The frame due at 143 was shown at 180, two frames late: the next ones are already due
    // and follow at once until the play is back on time.
    EXPECT_EQ(clock.advance(1, 180), 158);
    EXPECT_EQ(clock.advance(1, 180), 172);
    EXPECT_EQ(clock.advance(1, 180), 186);
    EXPECT_EQ(clock.advance(1, 186), 200);
}

TEST(FrameClock, APlayFarBehindGoesOnFromNowWithoutRushing) {
    FrameClock clock(Unit::millisecond, 0);
    EXPECT_EQ(clock.advance(100, 0), 100);
    // Stopped for five seconds: the next frame at once, then the normal pace again.
    EXPECT_EQ(clock.advance(100, 5000), 5000);
    EXPECT_EQ(clock.advance(100, 5000), 5100);
    EXPECT_EQ(clock.advance(100, 5100), 5200);
}

TEST(FrameClock, LongestDelaysDoNotOverflow) {
    FrameClock clock(Unit::millisecond, 0);
    EXPECT_EQ(clock.advance(0xFFFFFFFFu, 0), 0xFFFFFFFFLL);
    EXPECT_EQ(clock.advance(0xFFFFFFFFu, 0), 2 * 0xFFFFFFFFLL);
}

}  // namespace
}  // namespace zoetix
