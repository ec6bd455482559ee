// DELTA_FLI (LC): byte-oriented changes to the image before.

#include <gtest/gtest.h>

#include "flicwriter/byte_writer.h"
#include "flicwriter/encode.h"
#include "support.h"

namespace flictest {
namespace {

using flicwriter::ByteWriter;
using flicwriter::Chunk;

// The name ends up in the test's own name, so gtest needs it unique within the list and made of
// letters, digits and underscores. The two images must differ, since an unchanged pair yields no
// chunk to draw.
struct Change {
    const char* name;
    Image before;
    Image after;
};

// gtest finds this by argument-dependent lookup; without it a failure would print the struct's raw
// bytes.
void PrintTo(const Change& c, std::ostream* os) {
    *os << c.name;
}

// Each triple is x, y and the new value. The image comes in by value, so the base that several
// cases share stays as it was.
Image with(Image image, std::initializer_list<std::tuple<int, int, int>> pixels) {
    for (auto [x, y, v] : pixels) image.at(x, y) = static_cast<std::uint8_t>(v);
    return image;
}

// Sets columns x0 to x0 + length - 1 of line y. The loop does not clip, so callers keep x0 +
// length within the width; the furthest run here ends at 10 + 129 = 139 of 320.
Image with_run(Image image, int x0, int y, int length, int value) {
    for (int x = x0; x < x0 + length; ++x) image.at(x, y) = static_cast<std::uint8_t>(value);
    return image;
}

// The same changes in both delta formats: each must turn `before` into `after`.
std::vector<Change> changes() {
    const Image base = runs(320, 200, 11, 30);
    const Image wide = runs(640, 480, 12, 50);
    // Some sizes sit at the limits of a packet's byte fields. In gap_over_255, 599 unchanged
    // pixels lie between x = 0 and x = 600, more than one skip byte can hold (255 + 255 + 89). A
    // repeat is a negative signed byte, so 128 equal pixels fit in one packet and 129 do not.
    return {
        {"one_pixel", base, with(base, {{17, 33, 200}})},
        {"first_and_last_line", base, with(base, {{0, 0, 1}, {319, 199, 2}})},
        {"corners", base, with(base, {{0, 0, 1}, {319, 0, 2}, {0, 199, 3}, {319, 199, 4}})},
        {"gap_over_255", wide, with(wide, {{0, 5, 1}, {600, 5, 2}, {639, 5, 3}})},
        {"repeat_128", base, with_run(base, 10, 50, 128, 77)},
        {"repeat_129", base, with_run(base, 10, 50, 129, 77)},
        {"copy_127", base, with_run(speckle(base, 0, 0), 0, 60, 127, 5)},
        {"speckled", base, speckle(base, 3000, 13)},
        {"all_new", base, noise(320, 200, 14)},
        {"busy_line", wide, speckle(wide, 200000, 15)},
        {"odd_width", runs(321, 9, 16, 5), speckle(runs(321, 9, 16, 5), 100, 17)},
    };
}

class DeltaRoundTrip : public testing::TestWithParam<Change> {};

TEST_P(DeltaRoundTrip, DeltaFliTurnsBeforeIntoAfter) {
    const Change& c = GetParam();
    auto chunk = flicwriter::delta_fli(c.before, c.after);
    // Must be an ASSERT: the chunk is dereferenced below, and an empty result has to end the test
    // first.
    ASSERT_TRUE(chunk);
    flic::Error error;
    EXPECT_TRUE(draw(c.before, {*chunk}, &error) == c.after);
    EXPECT_EQ(error, flic::Error::ok);
}

// Sends the same list through the word-oriented encoder. The width of 321 in odd_width makes 160
// words and one pixel left over.
TEST_P(DeltaRoundTrip, DeltaFlcTurnsBeforeIntoAfter) {
    const Change& c = GetParam();
    auto chunk = flicwriter::delta_flc(c.before, c.after);
    ASSERT_TRUE(chunk);
    flic::Error error;
    EXPECT_TRUE(draw(c.before, {*chunk}, &error) == c.after);
    EXPECT_EQ(error, flic::Error::ok);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeltaRoundTrip, testing::ValuesIn(changes()),
                         [](const auto& info) { return std::string(info.param.name); });

struct HandWritten {
    const char* name;
    // The chunk's body without its header: lines to skip, line count, then for each line a packet
    // count and the packets. A packet is a skip, a signed count and pixels: s8(2) copies the two
    // bytes after it, while s8(-2) with u8(5) draws 5 5.
    flicwriter::Bytes data;
    std::vector<std::uint8_t> expected;  // of a 4 x 3 image that starts as all 9
};

void PrintTo(const HandWritten& c, std::ostream* os) {
    *os << c.name;
}

class DeltaFliData : public testing::TestWithParam<HandWritten> {};

TEST_P(DeltaFliData, DrawsWhatTheFormatSays) {
    const HandWritten& c = GetParam();
    flic::Error error;
    // No case draws a 9, so every 9 in the result is a pixel the decoder left alone.
    const Image out = draw(Image(4, 3, 9), {Chunk{flicwriter::kDeltaFli, c.data}}, &error);
    // Runs over the edge and data that stops early still count as ok here; only the pixels show
    // where drawing stopped.
    EXPECT_EQ(error, flic::Error::ok);
    EXPECT_EQ(out.pixels, c.expected);
}

// In runs_past_line_end the skip of 2 and five 4s fill columns 2 and 3 of a 4-pixel line. The
// column is not reset between packets of a line, so the last packet, with a skip of 0, draws
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeltaFliData,
    testing::Values(
        // skip_lines 1, one line: skip 1, copy 2; the column starts at 0 on each line.
        HandWritten{"skip_lines_and_copy",
                    ByteWriter()
                        .u16(1)
                        .u16(2)
                        .u8(1)
                        .u8(1)
                        .s8(2)
                        .bytes({1, 2})
                        .u8(1)
                        .u8(0)
                        .s8(-2)
                        .u8(5)
                        .data(),
                    {9, 9, 9, 9, 9, 1, 2, 9, 5, 5, 9, 9}},
        // A line with no packets is left as it is but counts.
        HandWritten{"empty_line",
                    ByteWriter().u16(0).u16(2).u8(0).u8(1).u8(3).s8(1).u8(7).data(),
                    {9, 9, 9, 9, 9, 9, 9, 7, 9, 9, 9, 9}},
        // Runs past the line's end are cut there, skips past it draw nothing.
        HandWritten{"runs_past_line_end",
                    ByteWriter()
                        .u16(0)
                        .u16(1)
                        .u8(3)
                        .u8(2)
                        .s8(-5)
                        .u8(4)
                        .u8(200)
                        .s8(3)
                        .bytes({1, 2, 3})
                        .u8(0)
                        .s8(1)
                        .u8(8)
                        .data(),
                    {9, 9, 4, 4, 9, 9, 9, 9, 9, 9, 9, 9}},
        // Lines past the bottom are dropped.
        HandWritten{
            "lines_past_bottom",
            ByteWriter().u16(2).u16(5).u8(1).u8(0).s8(-4).u8(1).u8(1).u8(0).s8(-4).u8(2).data(),
            {9, 9, 9, 9, 9, 9, 9, 9, 1, 1, 1, 1}},
        HandWritten{"skip_lines_past_bottom",
                    ByteWriter().u16(60000).u16(60000).data(),
                    {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
        // Data that ends in a packet: the part before it is drawn.
        HandWritten{"data_ends_in_copy",
                    ByteWriter().u16(0).u16(1).u8(1).u8(0).s8(4).bytes({1, 2, 3}).data(),
                    {1, 2, 3, 9, 9, 9, 9, 9, 9, 9, 9, 9}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeltaFli, EqualImagesNeedNoChunk) {
    const Image image = runs(320, 200, 1, 20);
    // No difference gives an empty result, not a chunk without packets, so callers check it or
    // make sure that the images differ.
    EXPECT_FALSE(flicwriter::delta_fli(image, image));
    EXPECT_FALSE(flicwriter::delta_flc(image, image));
}

}  // namespace
}  // namespace flictest
