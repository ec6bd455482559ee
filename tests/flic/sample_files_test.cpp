// Real files from the wild, damaged files, and the inputs fuzzing once broke the decoder
// with: each plays through, or ends in an error or a partly drawn frame.

#include <gtest/gtest.h>

#include <filesystem>

#include "exercise.h"
#include "flic/decoder.h"
#include "support.h"

namespace flictest {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> files_under(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && ext != ".md") out.push_back(entry.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(DamagedSamples, EachPlaysSafely) {
    const fs::path samples = samples_dir();
    if (samples.empty()) GTEST_SKIP() << "no sample files at " << ZOETIX_SAMPLES_DIR;
    const auto files = files_under(samples / "damaged");
    ASSERT_FALSE(files.empty());
    for (const fs::path& path : files) {
        const auto bytes = read_file(path);
        // exercise() stops the process on a bad palette or when the two ways of reading
        // disagree; the sanitizer build catches reads and writes out of bounds.
        SCOPED_TRACE(path.string());
        flicfuzz::exercise(bytes.data(), bytes.size());
    }
}

TEST(DamagedSamples, ImpossibleSizesAreRefusedAsNoMemory) {
    const fs::path samples = samples_dir();
    if (samples.empty()) GTEST_SKIP() << "no sample files at " << ZOETIX_SAMPLES_DIR;
    for (const char* name :
         {"damaged/fli_oob/04r/initial.fli", "damaged/fli_oob/05r/others/05r01.fli"}) {
        const auto bytes = read_file(samples / name);
        flic::MemorySource source(bytes);
        flic::Decoder decoder;
        EXPECT_EQ(decoder.open(source), flic::Error::no_memory) << name;
    }
}

TEST(RegressionFiles, EachPlaysSafely) {
    for (const fs::path& path : files_under(ZOETIX_REGRESSIONS_DIR)) {
        const auto bytes = read_file(path);
        flicfuzz::exercise(bytes.data(), bytes.size());
    }
}

TEST(Samples, AFliPlaysAllFramesAndItsRingFrame) {
    const fs::path samples = samples_dir();
    if (samples.empty()) GTEST_SKIP() << "no sample files at " << ZOETIX_SAMPLES_DIR;
    const auto bytes = read_file(samples / "a.fli");
    flic::Error error;
    const auto frames = play(bytes, 384 + 2, &error);
    ASSERT_EQ(error, flic::Error::ok);
    ASSERT_EQ(frames.size(), 386u);
    EXPECT_EQ(frames[0].delay, 5u);
    EXPECT_TRUE(frames[0].palette_changed);
    EXPECT_TRUE(frames[384].image == frames[0].image);  // the ring frame
    EXPECT_EQ(frames[384].number, 385);
    EXPECT_TRUE(frames[385].image == frames[1].image);
    EXPECT_EQ(frames[385].number, 2);
}

TEST(Samples, HopperWithThePaletteChunkFirstOrSecondIsTheSamePicture) {
    const fs::path samples = samples_dir();
    if (samples.empty()) GTEST_SKIP() << "no sample files at " << ZOETIX_SAMPLES_DIR;
    // An FLC file whose last frame lacks its pad byte.
    flic::Error first_error, second_error;
    const auto first = play(read_file(samples / "hopper.fli"), 2, &first_error);
    const auto second =
        play(read_file(samples / "hopper_palette_chunk_second.fli"), 2, &second_error);
    ASSERT_EQ(first_error, flic::Error::ok);
    ASSERT_EQ(second_error, flic::Error::ok);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(first[0].image.width, 128);
    EXPECT_TRUE(first[0].image == second[0].image);
    EXPECT_EQ(first[0].palette, second[0].palette);
    EXPECT_NE(first[0].palette, Palette{});
    EXPECT_TRUE(first[1].image == first[0].image);  // no ring frame: frame 1 again
}

}  // namespace
}  // namespace flictest
