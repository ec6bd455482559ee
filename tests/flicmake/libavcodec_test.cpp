// Files of the smallest encoders decoded by libavcodec, through Debian's ffmpeg: the same
// indices and the same 8-bit colours as given, frame by frame and the ring frame. Widths are
// multiples of 4, as ffmpeg skips an FLI_COPY of any other width and ignores DELTA_FLC's
// last-pixel word, both of which the format has.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "content.h"
#include "support.h"

namespace flicmaketest {
namespace {

// system() gives a wait status, not an exit code, so it is taken apart first. A command killed by
// a signal has no exit code and counts as failed.
bool runs_ok(const std::string& command) {
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) && WEXITSTATUS(raw) == 0;
}

struct Case {
    Content content;
    int width, height;
    std::uint16_t type;
};

TEST(Libavcodec, DecodesTheFramesAndColoursGiven) {
    // A machine without ffmpeg skips the test and does not fail it; the shell's own `command -v`
    // does the looking.
    if (!runs_ok("command -v ffmpeg >/dev/null 2>&1")) {
        GTEST_SKIP() << "ffmpeg is not installed (Debian package ffmpeg): no comparison with it";
    }
    flictest::TempDir dir;
    std::vector<Case> cases;
    for (Content content : {Content::noise, Content::moving_shapes, Content::palette_cycling,
                            Content::palette_only, Content::stills, Content::far_apart}) {
        // The FLI comes in 320x200 only, the one size encode_movie accepts for it. The FLC sizes
        // add a large picture, a tiny one and a line of 1020 pixels.
        cases.push_back({content, 320, 200, flicwriter::kFli});
        cases.push_back({content, 320, 200, flicwriter::kFlc});
        cases.push_back({content, 640, 480, flicwriter::kFlc});
        cases.push_back({content, 4, 3, flicwriter::kFlc});
        cases.push_back({content, 1020, 9, flicwriter::kFlc});
    }
    for (const Case& c : cases) {
        const std::string what =
            name_of(c.content) + " " + std::to_string(c.width) + "x" + std::to_string(c.height);
        SCOPED_TRACE(what);
        // The FLI gets six-bit colours, as encode_movie refuses others.
        const auto shots =
            make_content(c.content, c.width, c.height, 7, c.type == flicwriter::kFli, 5);
        std::string problem;
        const auto file = flicwriter::encode_movie(shots, c.type, problem);
        ASSERT_TRUE(file) << problem;
        // Each case writes to the same two names; ffmpeg's -y is needed to overwrite the raw file
        // of the case before.
        const std::string path = dir.path("made.flc"), raw = dir.path("made.raw");
        ASSERT_TRUE(flicwriter::save(flicwriter::write_file(*file), path.c_str()));
        // With passthrough ffmpeg writes each decoded frame once, neither doubling nor dropping
        // any to keep a rate, so records can be matched to frames by position.
        ASSERT_TRUE(runs_ok("ffmpeg -nostdin -v error -i '" + path +
                            "' -f rawvideo -pix_fmt pal8 -fps_mode passthrough -y '" + raw + "'"));
        const auto bytes = flictest::read_file(raw);
        // A pal8 frame is its indices, then 256 palette entries of 4 bytes: 64000 + 1024 = 65024
        // bytes at 320x200.
        const std::size_t area = std::size_t(c.width) * c.height, record = area + 1024;
        ASSERT_EQ(bytes.size(), record * (shots.size() + 1));
        for (std::size_t i = 0; i <= shots.size(); ++i) {
            // The record after the last shot is the ring frame, which must show the first shot
            // again.
            const Shot& want = shots[i < shots.size() ? i : 0];
            const std::uint8_t* at = bytes.data() + i * record;
            EXPECT_TRUE(std::equal(at, at + area, want.image.pixels.begin()))
                << "indices of frame " << i + 1;
            // Stops at the first wrong entry, so a bad palette gives one message and not up to
            // 256.
            int wrong = -1;
            for (int e = 0; e < 256 && wrong < 0; ++e) {
                // Entries lie blue, green, red, alpha in memory, so red is byte 2. Alpha is not
                // compared.
                const std::uint8_t* bgra = at + area + 4 * e;
                if (bgra[2] != want.palette[3 * e] || bgra[1] != want.palette[3 * e + 1] ||
                    bgra[0] != want.palette[3 * e + 2]) {
                    wrong = e;
                }
            }
            EXPECT_EQ(wrong, -1) << "colour " << wrong << " of frame " << i + 1;
        }
    }
}

}  // namespace
}  // namespace flicmaketest
