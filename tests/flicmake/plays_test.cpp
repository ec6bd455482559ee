// Files flicmake writes, played by zoetix on the headless display's virtual clock: each picture
// comes when its time says, in an FLC by its own delay, in an FLI by the empty frames after it.

#include <gtest/gtest.h>

#include "play_machine.h"
#include "playback/playback.h"
#include "support.h"
#include "test_files.h"

namespace flicmaketest {
namespace {

// A 320x200 GIF of four pictures shown 1/10, 1/10, 2/10 and 1/10 s, in colours an FLI holds.
void write_timed_gif(const std::string& path) {
    const std::vector<std::uint8_t> colours = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    std::vector<GifImage> images = {{0, 0, 320, 200, std::vector<std::uint8_t>(64000, 1), {}}};
    for (int k = 1; k < 4; ++k) {
        images.push_back({40 * k, 20 * k, 30, 30, std::vector<std::uint8_t>(900, (k + 1) % 4), {}});
    }
    images[2].delay = 20;
    write_gif(path, 320, 200, colours, images);
}

// When each new picture was shown, from the first.
std::vector<std::int64_t> picture_times(const zoetix::testing::PlayMachine& m) {
    std::vector<std::int64_t> times;
    const std::vector<std::uint8_t>* last = nullptr;
    for (const auto& f : m.frames()) {
        if (last && f.pixels == *last) continue;
        times.push_back(f.time_ms - m.frames().front().time_ms);
        last = &f.pixels;
    }
    return times;
}

TEST(Plays, FlicmakesFilesPlayAtTheirOwnTimes) {
    for (const char* name : {"A.FLC", "A.FLI"}) {
        SCOPED_TRACE(name);
        zoetix::testing::PlayMachine m;
        const std::string gif = m.dir.path("in.gif");
        write_timed_gif(gif);
        const std::string made = m.dir.path(name);
        const Ran r = run(quoted(FLICMAKE) + " " + quoted(made) + " " + quoted(gif));
        ASSERT_EQ(r.status, 0) << r.err;
        zoetix::playonce(name);
        EXPECT_EQ(picture_times(m), (std::vector<std::int64_t>{0, 100, 200, 400}));
    }
}

}  // namespace
}  // namespace flicmaketest
