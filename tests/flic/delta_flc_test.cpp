// DELTA_FLC (SS2): word-oriented changes, line skips and the last pixel of odd-width lines.
// The round trips shared with DELTA_FLI are in delta_fli_test.cpp.

#include <gtest/gtest.h>

#include "flicwriter/byte_writer.h"
#include "flicwriter/encode.h"
#include "support.h"

namespace flictest {
namespace {

using flicwriter::ByteWriter;
using flicwriter::Chunk;

struct Change {
    const char* name;
    Image before;
    Image after;
};

void PrintTo(const Change& c, std::ostream* os) {
    *os << c.name;
}

Image set_last_column(Image image, int value) {
    for (int y = 0; y < image.height; y += 2) image.at(image.width - 1, y) = value;
    return image;
}

std::vector<Change> changes() {
    const Image odd = runs(321, 40, 21, 7);
    const Image tall(4, 40000, 3);
    Image far_apart = tall;
    far_apart.at(1, 0) = 1;
    far_apart.at(2, 20000) = 2;  // a gap of more than one skip word (16384 lines)
    far_apart.at(3, 39999) = 3;
    Image word_repeat = runs(320, 4, 22, 3);
    for (int x = 6; x < 6 + 2 * 130; x += 2) {
        word_repeat.at(x, 1) = 10;
        word_repeat.at(x + 1, 1) = 20;
    }
    return {
        {"odd_width_last_pixel_only", odd, set_last_column(odd, 250)},
        {"odd_width_mixed", odd, set_last_column(speckle(odd, 500, 23), 251)},
        {"width_one", runs(1, 30, 24, 3), speckle(runs(1, 30, 24, 3), 10, 25)},
        {"line_skips_over_16384", tall, far_apart},
        {"word_repeats_past_128", runs(320, 4, 22, 3), word_repeat},
        {"gap_over_127_words", Image(640, 2, 1),
         [] {
             Image i(640, 2, 1);
             i.at(0, 1) = 2;
             i.at(639, 1) = 3;
             return i;
         }()},
    };
}

class DeltaFlcRoundTrip : public testing::TestWithParam<Change> {};

TEST_P(DeltaFlcRoundTrip, TurnsBeforeIntoAfter) {
    const Change& c = GetParam();
    auto chunk = flicwriter::delta_flc(c.before, c.after);
    ASSERT_TRUE(chunk);
    flic::Error error;
    EXPECT_TRUE(draw(c.before, {*chunk}, &error) == c.after);
    EXPECT_EQ(error, flic::Error::ok);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeltaFlcRoundTrip, testing::ValuesIn(changes()),
                         [](const auto& info) { return std::string(info.param.name); });

struct HandWritten {
    const char* name;
    flicwriter::Bytes data;
    std::vector<std::uint8_t> expected;  // of a 5 x 3 image that starts as all 9
    flic::Error error = flic::Error::ok;
};

void PrintTo(const HandWritten& c, std::ostream* os) {
    *os << c.name;
}

class DeltaFlcData : public testing::TestWithParam<HandWritten> {};

TEST_P(DeltaFlcData, DrawsWhatTheFormatSays) {
    const HandWritten& c = GetParam();
    flic::Error error;
    const Image out = draw(Image(5, 3, 9), {Chunk{flicwriter::kDeltaFlc, c.data}}, &error);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(out.pixels, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeltaFlcData,
    testing::Values(
        // Skip one line (0xFFFF = -1), then one packet: skip 2 pixels, copy one word.
        HandWritten{"line_skip_then_copy",
                    ByteWriter().u16(1).s16(-1).u16(1).u8(2).s8(1).bytes({1, 2}).data(),
                    {9, 9, 9, 9, 9, 9, 9, 1, 2, 9, 9, 9, 9, 9, 9}},
        // A repeated word, then the last-pixel word before the next line's packets.
        HandWritten{
            "repeat_and_last_pixel",
            ByteWriter().u16(2).u16(1).u8(0).s8(-2).bytes({3, 4}).u16(0x8000 | 7).u16(0).data(),
            {3, 4, 3, 4, 9, 9, 9, 9, 9, 7, 9, 9, 9, 9, 9}},
        // A packet count of 0 still counts as a line.
        HandWritten{"empty_line_counts",
                    ByteWriter().u16(2).u16(0).u16(1).u8(0).s8(1).bytes({5, 6}).data(),
                    {9, 9, 9, 9, 9, 5, 6, 9, 9, 9, 9, 9, 9, 9, 9}},
        // Words past the line's end are cut at it.
        HandWritten{"runs_past_line_end",
                    ByteWriter()
                        .u16(1)
                        .u16(2)
                        .u8(3)
                        .s8(2)
                        .bytes({1, 2, 3, 4})
                        .u8(0)
                        .s8(-1)
                        .bytes({8, 8})
                        .data(),
                    {9, 9, 9, 1, 2, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
        // Skipping past the bottom ends the chunk.
        HandWritten{"skip_past_bottom",
                    ByteWriter().u16(2).s16(-16384).u16(1).u8(0).s8(1).bytes({1, 1}).data(),
                    {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
        // Top bits 01 are not defined: the frame is damaged, what came before stays drawn.
        HandWritten{"undefined_opcode",
                    ByteWriter().u16(2).u16(1).u8(0).s8(1).bytes({1, 2}).u16(0x4001).data(),
                    {1, 2, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9},
                    flic::Error::damaged},
        HandWritten{"data_ends_in_word",
                    ByteWriter().u16(1).u16(1).u8(0).s8(3).bytes({1, 2, 3, 4}).data(),
                    {1, 2, 3, 4, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace flictest
