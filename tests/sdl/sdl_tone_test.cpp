// The speaker through SDL's disk audio driver, which writes the samples it is given to a file
// at the pace of a sound card.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "temp_dir.h"
#include "window_fixture.h"

namespace zoetix::testing {
namespace {

using namespace std::chrono_literals;

using SdlToneTest = WindowTest;

TEST_F(SdlToneTest, Sound50For350msIsASquareWaveOf20msPeriodLasting350ms) {
    TempDir dir;
    std::string samples_path = dir.path() + "/speaker.raw";
    auto driver = start({ZOETIX_SDL_DRIVER, "tone"},
                        {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + samples_path});
    auto audio = driver->read_line(10s);
    ASSERT_TRUE(audio.has_value());
    ASSERT_EQ(audio->rfind("audio ", 0), 0u) << *audio;
    int rate = std::stoi(audio->substr(6));
    if (rate == 0) GTEST_SKIP() << "SDL has no disk audio driver here";
    auto held_line = driver->read_line(20s);
    ASSERT_TRUE(held_line.has_value());
    ASSERT_EQ(held_line->rfind("held ", 0), 0u) << *held_line;
    const double held_ms = std::stod(held_line->substr(5)) / 1000.0;
    EXPECT_GE(held_ms, 349.0) << "delay(350) returned early (the clock counts whole ms)";
    EXPECT_EQ(driver->read_line(10s), "done");
    ASSERT_EQ(driver->wait(10s), 0);

    std::ifstream in(samples_path, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);

    auto first = std::find_if(samples.begin(), samples.end(), [](auto s) { return s != 0; });
    ASSERT_NE(first, samples.end()) << "no tone in " << samples.size() << " samples";
    auto last = std::find_if(samples.rbegin(), samples.rend(), [](auto s) { return s != 0; });
    std::size_t begin = first - samples.begin();
    std::size_t end = samples.size() - (last - samples.rbegin());
    double ms = (end - begin) * 1000.0 / rate;
    // The tone lasts as long as the program held it, also when the device's thread runs behind
    // the clock (the disk driver sleeps a buffer's length after each buffer, so on a loaded
    // machine its samples fall behind). Where the device took its buffers early, the end may
    // come up to a buffer (10 ms) late; never early. A held time that is long only says the
    // program itself was kept waiting.
    EXPECT_GE(ms, held_ms - 0.1);
    EXPECT_LE(ms, held_ms + 10.5);

    // Runs of one sign: each a half period, 10 ms, but the last, which the stop may cut.
    std::vector<std::size_t> runs;
    std::size_t run_start = begin;
    for (std::size_t i = begin + 1; i <= end; ++i) {
        if (i == end || (samples[i] > 0) != (samples[run_start] > 0)) {
            runs.push_back(i - run_start);
            run_start = i;
        }
    }
    ASSERT_GE(runs.size(), 30u);
    for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
        EXPECT_EQ(runs[i], static_cast<std::size_t>(rate / 100)) << "half period " << i;
    }
    for (std::size_t i = begin; i < end; ++i) {
        ASSERT_NE(samples[i], 0) << "a gap inside the tone at sample " << i;
    }
}

// The PC's keyboard buffer holds 15 keys: typed while the program reads none, the first 15
// are kept and the rest dropped, with one short beep.
TEST_F(SdlToneTest, KeysTypedPastAFullBufferAreDroppedWithOneShortBeep) {
    TempDir dir;
    const std::string samples_path = dir.path() + "/speaker.raw";
    const std::string go = dir.path() + "/go";
    auto driver = start({ZOETIX_SDL_DRIVER, "busy", go},
                        {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + samples_path});
    ASSERT_EQ(driver->read_line(10s), "ready");
    auto window = x_->window_of(driver->pid(), 10s);
    ASSERT_TRUE(window.has_value());
    std::vector<std::string> keys;
    for (char c = 'a'; c < 'a' + 25; ++c) keys.push_back(std::string(1, c));
    ASSERT_TRUE(x_->send_keys(*window, keys));
    dir.file("go");
    std::vector<std::string> got;
    for (;;) {
        auto line = driver->read_line(10s);
        ASSERT_TRUE(line.has_value());
        if (line->rfind("count ", 0) == 0) {
            EXPECT_EQ(*line, "count 15");
            break;
        }
        got.push_back(*line);
    }
    std::vector<std::string> want;
    for (char c = 'a'; c < 'a' + 15; ++c) want.push_back(std::to_string(int{c}));
    EXPECT_EQ(got, want) << "the first 15 keys are kept, in order";
    EXPECT_EQ(driver->read_line(10s), "done");
    ASSERT_EQ(driver->wait(10s), 0);

    std::ifstream in(samples_path, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) GTEST_SKIP() << "SDL has no disk audio driver here";
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    auto first = std::find_if(samples.begin(), samples.end(), [](auto s) { return s != 0; });
    ASSERT_NE(first, samples.end()) << "no beep in " << samples.size() << " samples";
    auto last = std::find_if(samples.rbegin(), samples.rend(), [](auto s) { return s != 0; });
    const std::size_t sounding =
        samples.size() - (last - samples.rbegin()) - (first - samples.begin());
    // One beep of about 100 ms (at 48000 or 44100 samples a second), not one for each key.
    EXPECT_GT(sounding, 2000u);
    EXPECT_LT(sounding, 9000u);
}

}  // namespace
}  // namespace zoetix::testing
