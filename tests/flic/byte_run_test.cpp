// BYTE_RUN: whole images, run-length coded.

#include <gtest/gtest.h>

#include "flic/decode.h"
#include "flicwriter/byte_writer.h"
#include "flicwriter/encode.h"
#include "support.h"

namespace flictest {
namespace {

using flicwriter::ByteWriter;
using flicwriter::Chunk;
using flicwriter::RunLimits;

struct RoundTrip {
    const char* name;
    Image image;
    RunLimits limits;
};

void PrintTo(const RoundTrip& c, std::ostream* os) {
    *os << c.name;
}

class ByteRunRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(ByteRunRoundTrip, DecodesToTheEncodedImage) {
    const RoundTrip& c = GetParam();
    flic::Error error;
    const Image out = draw(Image(c.image.width, c.image.height, 0xEE),
                           {flicwriter::byte_run(c.image, c.limits)}, &error);
    EXPECT_EQ(error, flic::Error::ok);
    EXPECT_TRUE(out == c.image);
}

Image row_of(std::initializer_list<int> lengths) {
    int width = 0;
    for (int n : lengths) width += n;
    Image image(width, 2);
    int x = 0;
    int colour = 1;
    for (int n : lengths) {
        for (int k = 0; k < n; ++k) image.at(x + k, 0) = image.at(x + k, 1) = colour;
        x += n;
        colour += 3;
    }
    return image;
}

const RunLimits kLiteralsOnly{1000, 127, 128};
const RunLimits kRepeatsOnly{1, 127, 128};

INSTANTIATE_TEST_SUITE_P(
    Cases, ByteRunRoundTrip,
    testing::Values(
        RoundTrip{"flat", Image(320, 200, 7), {}}, RoundTrip{"noise", noise(320, 200, 1), {}},
        RoundTrip{"drawn", runs(320, 200, 2, 40), {}},
        // Runs at the packet limits: 127 repeated, 128 copied, one past each.
        RoundTrip{"repeat_127", row_of({127, 1, 128, 2, 254}), {}},
        RoundTrip{"copy_128", noise(128, 3, 3), kLiteralsOnly},
        RoundTrip{"copy_129", noise(129, 3, 4), kLiteralsOnly},
        RoundTrip{"single_pixel_repeats", noise(97, 5, 5), kRepeatsOnly},
        // More than 255 packets on a line: the line's packet count byte cannot hold them.
        RoundTrip{"wide_line", noise(700, 4, 6, 2), kRepeatsOnly},
        RoundTrip{"odd_width", runs(321, 7, 7, 9), {}},
        RoundTrip{"one_column", runs(1, 50, 8, 4), {}},
        RoundTrip{"one_row", runs(640, 1, 9, 300), {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct HandWritten {
    const char* name;
    Image start;
    flicwriter::Bytes data;
    Image expected;
    flic::Error error;
};

void PrintTo(const HandWritten& c, std::ostream* os) {
    *os << c.name;
}

class ByteRunData : public testing::TestWithParam<HandWritten> {};

TEST_P(ByteRunData, DrawsWhatTheFormatSays) {
    const HandWritten& c = GetParam();
    flic::Error error;
    const Image out = draw(c.start, {Chunk{flicwriter::kByteRun, c.data}}, &error);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(out.pixels, c.expected.pixels);
}

Image pixels(int width, int height, std::vector<std::uint8_t> values) {
    Image image(width, height);
    image.pixels = std::move(values);
    return image;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ByteRunData,
    testing::Values(
        // A repeat that passes the end of the line is cut there; the next line starts fresh.
        HandWritten{"repeat_past_line_end", Image(3, 2, 9),
                    ByteWriter().u8(1).s8(5).u8(4).u8(1).s8(-3).bytes({1, 2, 3}).data(),
                    pixels(3, 2, {4, 4, 4, 1, 2, 3}), flic::Error::ok},
        HandWritten{"copy_past_line_end", Image(3, 2, 9),
                    ByteWriter().u8(1).s8(-4).bytes({1, 2, 3, 4}).u8(1).s8(3).u8(5).data(),
                    pixels(3, 2, {1, 2, 3, 5, 5, 5}), flic::Error::ok},
        // The packet count byte is ignored, whatever it says.
        HandWritten{"packet_count_ignored", Image(4, 1, 9),
                    ByteWriter().u8(200).s8(2).u8(1).s8(2).u8(2).data(), pixels(4, 1, {1, 1, 2, 2}),
                    flic::Error::ok},
        // n = 0 draws nothing and moves on.
        HandWritten{"zero_packet", Image(2, 1, 9), ByteWriter().u8(1).s8(0).s8(2).u8(6).data(),
                    pixels(2, 1, {6, 6}), flic::Error::ok},
        // Data that ends early leaves the frame partly drawn.
        HandWritten{"data_ends_in_line", Image(4, 2, 9),
                    ByteWriter().u8(1).s8(-4).bytes({1, 2}).data(),
                    pixels(4, 2, {1, 2, 9, 9, 9, 9, 9, 9}), flic::Error::ok},
        HandWritten{"data_ends_after_line", Image(2, 3, 9), ByteWriter().u8(1).s8(2).u8(3).data(),
                    pixels(2, 3, {3, 3, 9, 9, 9, 9}), flic::Error::ok}),
    [](const auto& info) { return std::string(info.param.name); });

// The decoder's fast path (whole vector stores into a scratch line) must leave exactly what
// packet-by-packet decoding leaves, also when the data ends anywhere inside a line.
TEST(ByteRun, FastAndExactDecodingAgreeWhereverTheDataEnds) {
    const Image image = runs(320, 12, 31, 20);
    const flicwriter::Bytes data = flicwriter::byte_run(image).data;
    std::vector<std::uint8_t> line(320 + flic::kLineScratch);
    for (std::size_t cut = 0; cut <= data.size(); cut += 37) {
        Image fast(320, 12, 0xEE);
        Image exact = fast;
        const auto a =
            flic::decode_byte_run({fast.pixels.data(), 320, 12, line.data()}, data.data(), cut);
        const auto b = flic::decode_byte_run({exact.pixels.data(), 320, 12}, data.data(), cut);
        EXPECT_EQ(a, b) << cut;
        EXPECT_TRUE(fast == exact) << cut;
    }
}

}  // namespace
}  // namespace flictest
