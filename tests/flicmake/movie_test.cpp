// Whole animations from the smallest encoders, decoded again by zoetix's decoder: every frame,
// palette and time as given, the ring frame back to frame 1, and no frame's picture larger than
// what the other encoders make of it.

#include <gtest/gtest.h>

#include "content.h"
#include "flic_input.h"
#include "flicwriter/encode.h"
#include "flicwriter/smallest.h"
#include "support.h"

namespace flicmaketest {
namespace {

using flicwriter::File;
using flicwriter::kFlc;
using flicwriter::kFli;

// ASSERT cannot be used in a function that returns a value, so a failure is recorded and an empty
// File returned. Callers must check its size before they index its frames.
File encode(const std::vector<Shot>& shots, std::uint16_t type) {
    std::string problem;
    auto file = flicwriter::encode_movie(shots, type, problem);
    EXPECT_TRUE(file.has_value()) << problem;
    return file.value_or(File{});
}

void expect_exact(const std::vector<Shot>& shots, const flicwriter::Bytes& bytes) {
    flic::Error error = flic::Error::ok;
    // One frame more than the shots, to reach the ring frame.
    const auto decoded = flictest::play(bytes, static_cast<int>(shots.size()) + 1, &error);
    ASSERT_EQ(error, flic::Error::ok);
    ASSERT_EQ(decoded.size(), shots.size() + 1);
    for (std::size_t i = 0; i <= shots.size(); ++i) {
        const Shot& want = i < shots.size() ? shots[i] : shots.front();
        const auto& got = decoded[i];
        EXPECT_TRUE(got.image == want.image) << "picture of frame " << i + 1;
        int wrong = -1;
        for (int c = 0; c < 768 && wrong < 0; ++c) {
            // The decoder gives 6 bits a component, so the given 8 are cut to match: 255 becomes
            // 63. The two bits lost here are checked for an FLC by expect_eight_bit_palettes. c
            // counts components, so c / 3 is the colour: 22 is in colour 7.
            if (got.palette[c] != want.palette[c] >> 2) wrong = c / 3;
        }
        EXPECT_EQ(wrong, -1) << "colour " << wrong << " of frame " << i + 1;
        // The ring frame stands for frame 1 in picture and palette; its time is not compared here.
        if (i < shots.size()) {
            EXPECT_EQ(got.delay, want.time) << "time of frame " << i + 1;
        }
    }
    // A file without a ring frame would play frame 1 again and pass the picture checks. Only the
    // number tells them apart: after 9 shots it must be 10, not 1.
    EXPECT_TRUE(decoded.back().number == static_cast<int>(shots.size()) + 1) << "ring frame";
}

// The FLC's 8 bits a component, read back through flicmake's own FLIC reader.
void expect_eight_bit_palettes(const std::vector<Shot>& shots, const flicwriter::Bytes& bytes) {
    flictest::TempDir dir;
    const std::string path = dir.path("made.flc");
    // read_flic takes a path, so the bytes must be on disk first.
    ASSERT_TRUE(flicwriter::save(bytes, path.c_str()));
    std::vector<flicmake::ReadFrame> frames;
    std::string problem;
    ASSERT_TRUE(flicmake::read_flic(path, frames, problem)) << problem;
    ASSERT_EQ(frames.size(), shots.size());
    for (std::size_t i = 0; i < shots.size(); ++i) {
        // All 8 bits are compared, with no shift. read_flic leaves out the ring frame, so there is
        // one palette for each shot.
        EXPECT_TRUE(frames[i].palette == shots[i].palette) << "8-bit colours of frame " << i + 1;
    }
}

struct Case {
    Content content;
    int width, height;
    std::uint16_t type;
};

// A gtest parameter name must be unique and may hold only letters, digits and underscores. The
// ending is needed because 320x200 comes as both kinds.
std::string case_name(const testing::TestParamInfo<Case>& info) {
    const Case& c = info.param;
    return name_of(c.content) + "_" + std::to_string(c.width) + "x" + std::to_string(c.height) +
           (c.type == kFli ? "_fli" : "_flc");
}

std::vector<Case> cases() {
    std::vector<Case> out;
    for (Content content : {Content::noise, Content::moving_shapes, Content::palette_cycling,
                            Content::palette_only, Content::stills, Content::far_apart}) {
        out.push_back({content, 320, 200, kFli});
        out.push_back({content, 320, 200, kFlc});
        out.push_back({content, 640, 480, kFlc});
        // Small and odd widths, and those around 128, 256, 512 and 1024, where counts and skips
        // held in one byte reach their limits and a line needs another packet. Five lines keep
        // these cases quick.
        for (int width : {1, 2, 3, 5, 127, 128, 129, 255, 256, 257, 321, 511, 512, 513, 1023}) {
            out.push_back({content, width, 5, kFlc});
        }
    }
    return out;
}

class Movie : public testing::TestWithParam<Case> {};

TEST_P(Movie, DecodesToTheFramesPalettesAndTimesGiven) {
    const Case& c = GetParam();
    const auto shots = make_content(c.content, c.width, c.height, 9, c.type == kFli, 3);
    const auto bytes = flicwriter::write_file(encode(shots, c.type));
    expect_exact(shots, bytes);
    // An FLI has no more than 6 bits a component, which expect_exact already compares in full.
    if (c.type == kFlc) expect_eight_bit_palettes(shots, bytes);
}

// Each frame's picture chunk is no larger than BYTE_RUN, FLI_COPY and the deltas of the
// greedy encoders (an FLC may hold either delta); a frame that did not change has none.
TEST_P(Movie, NoPictureChunkIsLargerThanTheOtherEncodersMakeIt) {
    const Case& c = GetParam();
    const auto shots = make_content(c.content, c.width, c.height, 9, c.type == kFli, 3);
    const File file = encode(shots, c.type);
    // All shots have the same time, so no empty frames are put in and frame i is shot i. With
    // mixed times, as in MovieTimes, this pairing would not hold.
    ASSERT_EQ(file.frames.size(), shots.size());
    for (std::size_t i = 0; i <= shots.size(); ++i) {
        const flicwriter::Frame& frame = i < shots.size() ? file.frames[i] : *file.ring;
        const flicwriter::Image& after = i < shots.size() ? shots[i].image : shots[0].image;
        // Stays null in a frame that has only palette chunks or none.
        const flicwriter::Chunk* picture = nullptr;
        for (const auto& chunk : frame.chunks) {
            if (chunk.type != flicwriter::kColor64 && chunk.type != flicwriter::kColor256) {
                picture = &chunk;
            }
        }
        // These two draw the whole picture and need nothing before it, so they are the only rivals
        // for frame 1.
        std::vector<flicwriter::Chunk> others = {flicwriter::byte_run(after),
                                                 flicwriter::fli_copy(after)};
        if (i > 0) {
            // For the ring frame the picture before is the last shot, as it leads from there back
            // to frame 1.
            const flicwriter::Image& before = shots[i - 1 < shots.size() ? i - 1 : 0].image;
            if (before == after) {
                EXPECT_EQ(picture, nullptr) << "frame " << i + 1 << " did not change";
                continue;
            }
            others.push_back(*flicwriter::delta_fli(before, after));
            // An FLI is not measured against DELTA_FLC, a chunk it may not hold.
            if (c.type == kFlc) others.push_back(*flicwriter::delta_flc(before, after));
        }
        ASSERT_NE(picture, nullptr) << "frame " << i + 1;
        for (const auto& other : others) {
            EXPECT_LE(flicwriter::stored_size(*picture), flicwriter::stored_size(other))
                << "frame " << i + 1 << ": chunk " << picture->type << " against " << other.type;
        }
    }
}

// Runs both Movie tests on every case; cases() is called when the tests are registered, before any
// of them runs.
INSTANTIATE_TEST_SUITE_P(Contents, Movie, testing::ValuesIn(cases()), case_name);

TEST(MovieTimes, AnFlcsSpeedIsTheMostCommonTimeAndOtherFramesCarryTheirOwn) {
    auto shots = make_content(Content::moving_shapes, 40, 30, 6, false, 100);
    shots[2].time = 40;
    shots[4].time = 70000;  // more than a frame's delay field holds: an empty frame goes on
    // Four of the six shots have 100, which becomes the speed. 70000 does not fit 16 bits, so that
    // shot takes two frames, 65535 and then 4465, and six shots make seven frames.
    const File file = encode(shots, kFlc);
    EXPECT_EQ(file.speed, 100u);
    ASSERT_EQ(file.frames.size(), 7u);
    EXPECT_EQ(file.frames[2].delay, 40);
    EXPECT_EQ(file.frames[4].delay, 65535);
    EXPECT_TRUE(file.frames[5].chunks.empty());
    EXPECT_EQ(file.frames[5].delay, 70000 - 65535);
    // A delay of 0 means the header's speed, which is why the decoded list has 100 for this frame.
    EXPECT_EQ(file.frames[6].delay, 0);
    EXPECT_EQ(file.ring->delay, file.frames[0].delay);
    // Seven frames and the ring frame.
    const auto decoded = flictest::play(flicwriter::write_file(file), 8);
    std::vector<std::uint32_t> delays;
    for (const auto& d : decoded) delays.push_back(d.delay);
    EXPECT_EQ(delays, (std::vector<std::uint32_t>{100, 100, 40, 100, 65535, 4465, 100, 100}));
}

TEST(MovieTimes, FliFramesThatStayLongerAreFollowedByEmptyFrames) {
    auto shots = make_content(Content::moving_shapes, 320, 200, 4, true, 4);
    shots[1].time = 8;
    shots[3].time = 12;
    const File file = encode(shots, kFli);
    EXPECT_EQ(file.speed, 4u);
    ASSERT_EQ(file.frames.size(), 7u);
    // At a speed of 4 the times 4, 8, 4 and 12 take 1, 2, 1 and 3 frames, seven in all. Each
    // number is the shot still on screen at that frame.
    const std::vector<int> pictures = {0, 1, 1, 2, 3, 3, 3};
    const auto decoded = flictest::play(flicwriter::write_file(file), 7);
    ASSERT_EQ(decoded.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_TRUE(decoded[i].image == shots[pictures[i]].image) << "frame " << i + 1;
        EXPECT_EQ(decoded[i].delay, 4u);
    }
}

TEST(MovieErrors, EachNamesWhatIsWrong) {
    struct ErrorCase {
        const char* what;
        std::vector<Shot> shots;
        std::uint16_t type;
        const char* says;
    };
    auto sizes = make_content(Content::stills, 320, 200, 3, true, 5);
    sizes[2].image = flicwriter::Image(320, 199);
    auto colour = make_content(Content::stills, 320, 200, 3, true, 5);
    // Green of colour 7. A 6-bit value widens to 0, 4 and up, so 2 cannot be held. The message
    // counts frames from 1 but colours from 0.
    colour[1].palette[3 * 7 + 1] = 2;
    const ErrorCase errors[] = {
        {"no frames", {}, kFlc, "no frames"},
        {"sizes", sizes, kFlc, "frame 3 is 320x199, frame 1 320x200"},
        {"FLI size", make_content(Content::stills, 64, 200, 2, true, 5), kFli,
         "frame 1 is 64x200: an FLI is 320x200"},
        {"FLI colour", colour, kFli, "frame 2: colour 7 has a component (2)"},
    };
    for (const ErrorCase& e : errors) {
        std::string problem;
        EXPECT_FALSE(flicwriter::encode_movie(e.shots, e.type, problem)) << e.what;
        // `problem` is fresh for each case, so the text found is from this call.
        EXPECT_NE(problem.find(e.says), std::string::npos) << e.what << ": " << problem;
    }
}

}  // namespace
}  // namespace flicmaketest
