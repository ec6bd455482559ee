// FLI_COPY and BLACK, and the chunks a decoder skips.

#include <gtest/gtest.h>

#include "flicwriter/byte_writer.h"
#include "flicwriter/encode.h"
#include "support.h"

namespace flictest {
namespace {

using flicwriter::Bytes;
using flicwriter::Chunk;

TEST(FliCopy, CopiesWholeImagesOfAnyWidth) {
    for (int width : {320, 1, 3, 5, 127, 322}) {
        const Image image = noise(width, 7, width);
        flic::Error error;
        EXPECT_TRUE(draw(Image(width, 7, 1), {flicwriter::fli_copy(image)}, &error) == image)
            << width;
        EXPECT_EQ(error, flic::Error::ok);
    }
}

TEST(FliCopy, ShortDataCopiesWhatIsThere) {
    flic::Error error;
    const Image out = draw(Image(3, 2, 9), {Chunk{flicwriter::kFliCopy, {1, 2, 3, 4}}}, &error);
    EXPECT_EQ(out.pixels, (std::vector<std::uint8_t>{1, 2, 3, 4, 9, 9}));
    EXPECT_EQ(error, flic::Error::ok);
}

TEST(Black, ClearsTheImageAndKeepsThePalette) {
    flicwriter::File file;
    file.width = 9;
    file.height = 4;
    file.frames.push_back({{*flicwriter::color(flicwriter::kColor64, {}, ramp_palette(3), true),
                            flicwriter::fli_copy(noise(9, 4, 1))}});
    file.frames.push_back({{flicwriter::black()}});
    const auto frames = play(flicwriter::write_file(file), 2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(frames[1].image == Image(9, 4, 0));
    EXPECT_EQ(frames[1].palette, ramp_palette(3));
    EXPECT_FALSE(frames[1].palette_changed);
}

TEST(SkippedChunks, PstampAndUnknownTypesAreSkippedBySize) {
    const Image image = noise(16, 8, 4);
    // A PSTAMP whose content looks like a header of its own, and a type of another program
    // with an odd length (so a pad byte follows it).
    const Bytes stamp = flicwriter::ByteWriter().u32(1000).u16(15).u16(16).u16(8).data();
    const auto frames = play(one_frame(16, 8,
                                       {Chunk{flicwriter::kPstamp, stamp}, Chunk{99, {1, 2, 3}},
                                        flicwriter::byte_run(image), Chunk{0xF1FA, {0, 0}}}),
                             1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].image == image);
}

}  // namespace
}  // namespace flictest
