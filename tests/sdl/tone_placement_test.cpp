#include "platform/sdl/tone_placement.h"

#include <gtest/gtest.h>

namespace platform::sdl {
namespace {

// 1 kHz with buffers of 10 samples: one sample a millisecond.
constexpr int kRate = 1000;
constexpr int kBuffer = 10;

TEST(TonePlacement, AChangeGoesAsFarPastTheLastBufferAsTimeHasPassedWithinOneBuffer) {
    TonePlacement placement(kRate, kBuffer);
    placement.filled(100'000);
    EXPECT_EQ(placement.place(104'000, 200, 50), 204u);
    TonePlacement late(kRate, kBuffer);
    late.filled(100'000);
    EXPECT_EQ(late.place(130'000, 200, 50), 210u) << "no further than the buffer being played";
}

// The device's thread runs behind the clock: in 350 ms it took only 270 samples.
TEST(TonePlacement, AToneHeldKeepsItsLengthWhenTheDeviceFallsBehind) {
    TonePlacement placement(kRate, kBuffer);
    placement.filled(0);
    const auto on = placement.place(0, 0, 50);
    placement.filled(350'000);
    const auto off = placement.place(350'000, 270, 0);
    EXPECT_EQ(off - on, 350u);
}

TEST(TonePlacement, EachToneOfATuneKeepsItsLength) {
    TonePlacement placement(kRate, kBuffer);
    placement.filled(0);
    const auto a = placement.place(0, 0, 440);
    placement.filled(90'000);
    const auto b = placement.place(100'000, 80, 880);
    placement.filled(190'000);
    const auto c = placement.place(200'000, 160, 0);
    EXPECT_EQ(b - a, 100u);
    EXPECT_EQ(c - b, 100u);
}

TEST(TonePlacement, ToneAfterSilenceStartsAtOnceAndTheEndNeverComesBeforeTheDevice) {
    TonePlacement placement(kRate, kBuffer);
    placement.filled(0);
    placement.place(0, 0, 440);
    placement.place(10'000, 0, 0);
    // Long silence while the device fell behind: the next tone is not put off to make up for it.
    placement.filled(5'000'000);
    EXPECT_EQ(placement.place(5'000'000, 3'000, 440), 3'000u);
    // The device ran ahead (took two buffers at once): a change never lands on samples it has.
    placement.filled(5'020'000);
    EXPECT_EQ(placement.place(5'020'000, 3'040, 0), 3'040u);
}

TEST(TonePlacement, ADeviceFarBehindCutsTheToneRatherThanLagMoreThanItsLimit) {
    TonePlacement placement(kRate, kBuffer);
    placement.filled(0);
    const auto on = placement.place(0, 0, 50);
    placement.filled(2'000'000);
    const auto off = placement.place(2'000'000, 100, 0);
    EXPECT_EQ(off - on, 100u + TonePlacement::kMaxLagUs * kRate / 1'000'000);
}

}  // namespace
}  // namespace platform::sdl
