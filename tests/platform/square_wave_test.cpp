/*
 * Checks the square wave sample by sample. change_at queues a frequency for a sample position,
 * with 0 meaning silence, and render plays the queue on from where the previous call stopped, so
 * buffer sizes must not affect the sound.
 */
#include "platform/machine/square_wave.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

std::vector<std::int16_t> render(SquareWave& wave, std::size_t n) {
    // The 123 filler exposes any sample that render leaves unwritten.
    std::vector<std::int16_t> out(n, 123);
    wave.render(out);
    return out;
}

TEST(SquareWave, HalfPeriodsOfExactlyRateOver2Hz) {
    SquareWave wave(48000, 1000);
    wave.change_at(100, 50);
    auto s = render(wave, 100 + 960 * 3);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(s[i], 0) << i;
    for (int i = 0; i < 960 * 3; ++i) {
        // At 50 Hz a half period is 48000 / (2 * 50) = 480 samples, high first.
        bool high = (i / 480) % 2 == 0;
        ASSERT_EQ(s[100 + i], high ? 1000 : -1000) << i;
    }
}

TEST(SquareWave, FrequenciesThatDoNotDivideTheRateKeepTheirAveragePeriod) {
    SquareWave wave(48000, 1000);
    wave.change_at(0, 440);
    auto s = render(wave, 48000);
    int flips = 0;
    for (std::size_t i = 1; i < s.size(); ++i) flips += s[i] != s[i - 1];
    // One second of 440 Hz has 880 half periods of about 54.5 samples; rounding each to a whole
    // number would drift outside the tolerance.
    EXPECT_NEAR(flips, 880, 1);
}

TEST(SquareWave, ChangesLandOnTheirSamplesAcrossBuffers) {
    SquareWave wave(8000, 1);
    wave.change_at(10, 1000);  // half period 4 samples
    wave.change_at(30, 0);
    // The silence at 30 therefore lasts no samples, and 2000 Hz starts there with half periods of
    // 2.
    wave.change_at(25, 2000);  // earlier than the change before it: lands with it, after it
    auto a = render(wave, 16);
    auto b = render(wave, 28);
    std::vector<std::int16_t> s(a);
    s.insert(s.end(), b.begin(), b.end());
    std::vector<std::int16_t> want(44, 0);
    for (int i = 10; i < 30; ++i) want[i] = ((i - 10) / 4) % 2 == 0 ? 1 : -1;
    for (int i = 30; i < 44; ++i) want[i] = ((i - 30) / 2) % 2 == 0 ? 1 : -1;
    EXPECT_EQ(s, want);
    EXPECT_FALSE(wave.idle());
    // A change for a position already played starts at the next sample.
    wave.change_at(0, 0);
    EXPECT_EQ(render(wave, 2), (std::vector<std::int16_t>{0, 0}));
    EXPECT_TRUE(wave.idle());
    EXPECT_EQ(wave.rendered(), 46u);
}

TEST(SquareWave, ARestartedToneBeginsHigh) {
    SquareWave wave(8000, 1);
    wave.change_at(0, 1000);
    wave.change_at(6, 0);
    wave.change_at(8, 1000);
    // The first tone stops two samples into its low half; the second starts afresh instead of
    // resuming it.
    EXPECT_EQ(render(wave, 12), (std::vector<std::int16_t>{1, 1, 1, 1, -1, -1, 0, 0, 1, 1, 1, 1}));
}

}  // namespace
}  // namespace platform
