// COLOR_64 and COLOR_256: palette changes, kept as 6-bit values.

#include <gtest/gtest.h>

#include <random>

#include "flic/decode.h"

#include "flicwriter/byte_writer.h"
#include "flicwriter/encode.h"
#include "support.h"

namespace flictest {
namespace {

using flicwriter::ByteWriter;
using flicwriter::Chunk;

struct PaletteChange {
    const char* name;
    Palette before;
    Palette after;
    bool full;
};

void PrintTo(const PaletteChange& c, std::ostream* os) {
    *os << c.name;
}

Palette with_entries(Palette p, std::initializer_list<int> entries, int value) {
    for (int e : entries) p[3 * e] = p[3 * e + 1] = p[3 * e + 2] = value;
    return p;
}

std::vector<PaletteChange> changes() {
    const Palette ramp = ramp_palette(1);
    return {
        {"full_from_black", Palette{}, ramp, true},  // one packet, count 0 = 256 colours
        {"first_entry", ramp, with_entries(ramp, {0}, 63), false},
        {"last_entry", ramp, with_entries(ramp, {255}, 0), false},
        {"scattered", ramp, with_entries(ramp, {3, 4, 5, 100, 254}, 33), false},
        {"all_different", ramp, ramp_palette(2), false},
    };
}

// The palette after a frame that holds the change, starting from `before`.
Palette apply(std::uint16_t type, const PaletteChange& c) {
    flicwriter::File file;
    file.width = file.height = 1;
    file.frames.push_back({{*flicwriter::color(type, {}, c.before, true)}});
    file.frames.push_back({{*flicwriter::color(type, c.before, c.after, c.full)}});
    const auto frames = play(flicwriter::write_file(file), 2);
    EXPECT_EQ(frames.size(), 2u);
    EXPECT_TRUE(frames.size() < 2 || frames[1].palette_changed);
    return frames.size() < 2 ? Palette{} : frames[1].palette;
}

class ColorRoundTrip : public testing::TestWithParam<PaletteChange> {};

TEST_P(ColorRoundTrip, Color64) {
    EXPECT_EQ(apply(flicwriter::kColor64, GetParam()), GetParam().after);
}

TEST_P(ColorRoundTrip, Color256) {
    EXPECT_EQ(apply(flicwriter::kColor256, GetParam()), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColorRoundTrip, testing::ValuesIn(changes()),
                         [](const auto& info) { return std::string(info.param.name); });

struct HandWritten {
    const char* name;
    std::uint16_t type;
    flicwriter::Bytes data;
    // (entry, R, G, B) that must hold; every other entry stays black.
    std::vector<std::array<int, 4>> entries;
    bool changed = true;
};

void PrintTo(const HandWritten& c, std::ostream* os) {
    *os << c.name;
}

class ColorData : public testing::TestWithParam<HandWritten> {};

TEST_P(ColorData, SetsWhatTheFormatSays) {
    const HandWritten& c = GetParam();
    const auto frames = play(one_frame(1, 1, {Chunk{c.type, c.data}}), 1);
    ASSERT_EQ(frames.size(), 1u);
    Palette expected{};
    for (auto [e, r, g, b] : c.entries) {
        expected[3 * e] = r;
        expected[3 * e + 1] = g;
        expected[3 * e + 2] = b;
    }
    EXPECT_EQ(frames[0].palette, expected);
    EXPECT_EQ(frames[0].palette_changed, c.changed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColorData,
    testing::Values(
        // Skips move the index on, and so does every colour written.
        HandWritten{
            "skips_add_up",
            flicwriter::kColor64,
            ByteWriter().u16(2).u8(2).u8(1).bytes({1, 2, 3}).u8(1).u8(1).bytes({4, 5, 6}).data(),
            {{2, 1, 2, 3}, {4, 4, 5, 6}}},
        // COLOR_256 keeps the top six bits.
        HandWritten{"color_256_scaled",
                    flicwriter::kColor256,
                    ByteWriter().u16(1).u8(0).u8(1).bytes({255, 128, 3}).data(),
                    {{0, 63, 32, 0}}},
        // The DAC keeps the low six bits of a COLOR_64 value.
        HandWritten{"color_64_masked",
                    flicwriter::kColor64,
                    ByteWriter().u16(1).u8(0).u8(1).bytes({64 + 5, 255, 63}).data(),
                    {{0, 5, 63, 63}}},
        // Colours past entry 255 go nowhere.
        HandWritten{"past_the_last_entry",
                    flicwriter::kColor64,
                    ByteWriter()
                        .u16(2)
                        .u8(255)
                        .u8(2)
                        .bytes({1, 1, 1, 2, 2, 2})
                        .u8(0)
                        .u8(1)
                        .bytes({3, 3, 3})
                        .data(),
                    {{255, 1, 1, 1}}},
        HandWritten{"skip_past_the_end",
                    flicwriter::kColor64,
                    ByteWriter()
                        .u16(3)
                        .u8(200)
                        .u8(1)
                        .bytes({1, 1, 1})
                        .u8(200)
                        .u8(1)
                        .bytes({2, 2, 2})
                        .data(),
                    {{200, 1, 1, 1}}},
        // Data that ends inside a packet: the whole colours before the end are set.
        HandWritten{"data_ends_in_packet",
                    flicwriter::kColor64,
                    ByteWriter().u16(1).u8(0).u8(3).bytes({1, 2, 3, 4}).data(),
                    {{0, 1, 2, 3}}},
        HandWritten{"no_packets", flicwriter::kColor64, ByteWriter().u16(0).data(), {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Every component byte goes through the scale on its own, whatever its neighbours hold and
// wherever a run of colours begins, ends or is cut: runs of 1 to 40 colours at the start, in
// the middle and up to the last entry, with the data whole or ending anywhere inside.
TEST(ColorComponents, EachByteScaledOnItsOwn) {
    std::mt19937 random(11);
    for (const bool is_256 : {false, true}) {
        for (int count = 1; count <= 40; ++count) {
            for (const int start : {0, 1, 5, 100, 256 - count, 250}) {
                // One packet: the word 1, the skip, the count, the components.
                std::vector<std::uint8_t> data(4 + 3 * count);
                data[0] = 1;
                data[2] = static_cast<std::uint8_t>(start);
                data[3] = static_cast<std::uint8_t>(count);
                for (std::size_t k = 4; k < data.size(); ++k) {
                    data[k] = static_cast<std::uint8_t>(random());
                }
                const std::uint8_t* const components = data.data() + 4;
                for (std::size_t cut = 0; cut <= 3 * static_cast<std::size_t>(count); cut += 2) {
                    const std::size_t size = data.size() - cut;
                    flic::Palette palette{};
                    bool changed = false;
                    const flic::Outcome outcome =
                        is_256 ? flic::decode_color_256(palette, data.data(), size, changed)
                               : flic::decode_color_64(palette, data.data(), size, changed);
                    const int fits = std::min(count, 256 - start);
                    const int whole = std::min<int>(fits, (3 * count - cut) / 3);
                    flic::Palette expected{};
                    for (int k = 0; k < 3 * whole; ++k) {
                        const std::uint8_t v = components[k];
                        expected[3 * start + k] = is_256 ? v >> 2 : v & 0x3F;
                    }
                    SCOPED_TRACE(testing::Message()
                                 << (is_256 ? "COLOR_256" : "COLOR_64") << " count " << count
                                 << " start " << start << " cut " << cut);
                    EXPECT_EQ(palette, expected);
                    EXPECT_EQ(changed, whole > 0);
                    EXPECT_EQ(outcome,
                              whole < fits ? flic::Outcome::ran_out : flic::Outcome::complete);
                }
            }
        }
    }
}

}  // namespace
}  // namespace flictest
