// The BYTE_RUN and delta decoders draw the same pixels and end the same way on every vector
// width this processor can run as they do packet by packet, wherever the data ends, whatever
// the line's width, and also where packets run past the line or the last lines of the image.

#include <gtest/gtest.h>

#include "flic/decode.h"
#include "flic/vectors.h"
#include "flicwriter/byte_writer.h"
#include "flicwriter/encode.h"
#include "support.h"

namespace flictest {
namespace {

using flicwriter::ByteWriter;

// Holds the decoders to one vector width for the length of a test.
class VectorsInUse {
  public:
    explicit VectorsInUse(flic::Vectors v) : before_(flic::vectors_in_use()) {
        EXPECT_TRUE(flic::use_vectors(v));
    }
    ~VectorsInUse() { flic::use_vectors(before_); }

  private:
    flic::Vectors before_;
};

using Decode = flic::Outcome (*)(flic::Canvas, const std::uint8_t*, std::size_t);

// Packets as a hostile or careless writer makes them: mostly short runs of both kinds, some
// long ones, skips that may pass the end of the line, and lines of many packets.
void packets(ByteWriter& w, Random& r, unsigned count, bool flc) {
    for (unsigned k = 0; k < count; ++k) {
        w.u8(r.below(8) == 0 ? r.below(256) : r.below(13));
        const int kind = r.below(16);
        int n = kind == 0 ? r.below(256) - 128
                          : (kind == 1    ? 0
                             : r.below(2) ? 1 + r.below(17)
                                          : -1 - r.below(17));
        w.s8(n);
        const int body = n > 0 ? (flc ? 2 * n : n) : (n < 0 ? (flc ? 2 : 1) : 0);
        for (int i = 0; i < body; ++i) w.u8(r.below(256));
    }
}

flicwriter::Bytes delta_flc(Random& r, int height) {
    ByteWriter w;
    const int lines = 1 + r.below(height + 2);
    w.u16(lines);
    for (int line = 0; line < lines; ++line) {
        if (r.below(6) == 0) w.u16(0x10000 - 1 - r.below(3));  // skip lines
        if (r.below(6) == 0) w.u16(0x8000 | r.below(256));     // last pixel
        const unsigned count = r.below(4) == 0 ? r.below(4) : r.below(90);
        w.u16(count);
        packets(w, r, count, true);
    }
    return std::move(w).data();
}

flicwriter::Bytes delta_fli(Random& r, int height) {
    ByteWriter w;
    const int first = r.below(3);
    const int lines = 1 + r.below(height + 2);
    w.u16(first).u16(lines);
    for (int line = 0; line < lines; ++line) {
        const unsigned count = r.below(4) == 0 ? r.below(4) : r.below(256);
        w.u8(count);
        packets(w, r, count, false);
    }
    return std::move(w).data();
}

// Lines of 0 to 3 packets, as a scene of a few moving shapes makes them.
flicwriter::Bytes delta_fli_sparse(Random& r, int height) {
    ByteWriter w;
    const int lines = 1 + r.below(height + 2);
    w.u16(r.below(3)).u16(lines);
    for (int line = 0; line < lines; ++line) {
        const unsigned count = r.below(4);
        w.u8(count);
        packets(w, r, count, false);
    }
    return std::move(w).data();
}

flicwriter::Bytes byte_run(Random& r, int height) {
    ByteWriter w;
    for (int line = 0; line <= height; ++line) {
        w.u8(r.below(256));  // the packet count, which decoders do not go by
        const int count = r.below(60);
        for (int k = 0; k < count; ++k) {
            const int n = r.below(8) == 0 ? r.below(256) - 128
                                          : (r.below(2) ? 1 + r.below(40) : -1 - r.below(40));
            w.s8(n);
            if (n > 0) w.u8(r.below(256));
            for (int i = 0; i < -n; ++i) w.u8(r.below(256));
        }
    }
    return std::move(w).data();
}

// Lines of BYTE_RUN packets among which come counts of 0, one or hundreds in a row, which take
// data without moving the line on, and the longest runs of both kinds; and lines of runs of 1
// only, which take the most data for the pixels they draw.
flicwriter::Bytes byte_run_with_empty_packets(Random& r, int height) {
    ByteWriter w;
    for (int line = 0; line <= height; ++line) {
        w.u8(r.below(256));
        const bool dense = r.below(3) == 0;
        const int count = dense ? r.below(400) : r.below(50);
        for (int k = 0; k < count; ++k) {
            const int kind = dense ? 2 : r.below(8);
            if (kind == 0) {
                const int zeros = r.below(2) ? 1 + r.below(3) : 1 + r.below(400);
                for (int i = 0; i < zeros; ++i) w.u8(0);
                continue;
            }
            const int n = dense        ? (r.below(2) ? 1 : -1)
                          : kind == 1  ? (r.below(2) ? 127 : -128)
                          : r.below(2) ? 1 + r.below(40)
                                       : -1 - r.below(40);
            w.s8(n);
            if (n > 0) w.u8(r.below(256));
            for (int i = 0; i < -n; ++i) w.u8(r.below(256));
        }
    }
    return std::move(w).data();
}

struct Size {
    int width, height;
};

class VectorPaths : public testing::TestWithParam<flic::Vectors> {};

// `tail`: the data is also cut at each of its last `tail` bytes, where the fast paths hand over
// to the exact ones.
void agree(Decode decode, flicwriter::Bytes (*make)(Random&, int), const char* what,
           std::size_t tail = 0) {
    const Size sizes[] = {{1, 40}, {7, 9}, {31, 5}, {32, 3}, {33, 4}, {64, 2}, {320, 12}, {333, 7}};
    for (const Size s : sizes) {
        for (std::uint32_t seed = 1; seed <= 6; ++seed) {
            Random r(seed * 977 + s.width);
            const flicwriter::Bytes data = make(r, s.height);
            const Image start = noise(s.width, s.height, seed);
            std::vector<std::uint8_t> line(s.width + flic::kLineScratch, 0x5A);
            const std::size_t step = std::max<std::size_t>(1, data.size() / 40);
            const std::size_t fine = data.size() - std::min(tail, data.size());
            for (std::size_t cut = 0; cut <= data.size(); cut += cut < fine ? step : 1) {
                Image fast = start;
                Image exact = start;
                const auto a = decode(
                    {fast.pixels.data(), std::size_t(s.width), std::size_t(s.height), line.data()},
                    data.data(), cut);
                const auto b =
                    decode({exact.pixels.data(), std::size_t(s.width), std::size_t(s.height)},
                           data.data(), cut);
                ASSERT_EQ(a, b) << what << " " << s.width << "x" << s.height << " seed " << seed
                                << " cut " << cut;
                ASSERT_TRUE(fast == exact) << what << " " << s.width << "x" << s.height << " seed "
                                           << seed << " cut " << cut;
            }
        }
    }
}

TEST_P(VectorPaths, DeltaFlcDrawsWhatPacketByPacketDraws) {
    VectorsInUse use(GetParam());
    agree(flic::decode_delta_flc, delta_flc, "DELTA_FLC");
}

TEST_P(VectorPaths, DeltaFliDrawsWhatPacketByPacketDraws) {
    VectorsInUse use(GetParam());
    agree(flic::decode_delta_fli, delta_fli, "DELTA_FLI");
}

TEST_P(VectorPaths, DeltaFliLinesOfFewPacketsDrawWhatPacketByPacketDraws) {
    VectorsInUse use(GetParam());
    agree(flic::decode_delta_fli, delta_fli_sparse, "DELTA_FLI of few packets", 400);
}

TEST_P(VectorPaths, ByteRunDrawsWhatPacketByPacketDraws) {
    VectorsInUse use(GetParam());
    agree(flic::decode_byte_run, byte_run, "BYTE_RUN");
}

TEST_P(VectorPaths, ByteRunCountsOfZeroAndLongestRunsDrawWhatPacketByPacketDraws) {
    VectorsInUse use(GetParam());
    agree(flic::decode_byte_run, byte_run_with_empty_packets, "BYTE_RUN with counts of 0", 1200);
}

// Whole files through the decoder: the writer's busy pictures come back exactly.
TEST_P(VectorPaths, BusyAnimationsComeBackExactly) {
    VectorsInUse use(GetParam());
    for (const Size s : {Size{320, 200}, Size{97, 33}}) {
        std::vector<Image> images{runs(s.width, s.height, 5, 6)};
        for (int i = 1; i < 6; ++i)
            images.push_back(speckle(images.back(), s.width * s.height / 4, i));
        for (const bool flc : {true, false}) {
            flicwriter::File file;
            file.type = flc ? flicwriter::kFlc : flicwriter::kFli;
            file.width = s.width;
            file.height = s.height;
            file.frames.push_back({{flicwriter::byte_run(images[0])}});
            for (std::size_t i = 1; i < images.size(); ++i) {
                auto chunk = flc ? flicwriter::delta_flc(images[i - 1], images[i])
                                 : flicwriter::delta_fli(images[i - 1], images[i]);
                ASSERT_TRUE(chunk.has_value());
                file.frames.push_back({{*chunk}});
            }
            const auto frames = play(flicwriter::write_file(file), static_cast<int>(images.size()));
            ASSERT_EQ(frames.size(), images.size());
            for (std::size_t i = 0; i < images.size(); ++i) {
                EXPECT_TRUE(frames[i].image == images[i])
                    << (flc ? "FLC" : "FLI") << " frame " << i + 1;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Available, VectorPaths, testing::ValuesIn(flic::vectors_available()),
                         [](const auto& info) { return std::string(flic::name(info.param)); });

}  // namespace
}  // namespace flictest
