// Files that lie: each ends in its error code (or a partly drawn frame), never a crash.

#include <gtest/gtest.h>

#include "flicwriter/animation.h"
#include "flicwriter/byte_writer.h"
#include "flicwriter/encode.h"
#include "support.h"

namespace flictest {
namespace {

using flicwriter::Bytes;
using flicwriter::File;

// The first frame is a whole picture, the second only the changes from it, so the second needs the
// first drawn. Tests patch the written bytes by offset: the file header takes 128 bytes, the first
// frame's header 16 more, and its subchunk starts at 144.
File small_file(std::uint16_t type = flicwriter::kFlc) {
    File file;
    file.type = type;
    file.width = 6;
    file.height = 4;
    file.frames.push_back({{flicwriter::byte_run(noise(6, 4, 1))}});
    // Dereferenced unchecked, which holds only while the two noise images differ.
    file.frames.push_back({{*flicwriter::delta_flc(noise(6, 4, 1), noise(6, 4, 2))}});
    return file;
}

// Low byte first, in place and without a bounds check: at + 1 must lie inside b, and v must fit in
// 16 bits.
void put_u16(Bytes& b, std::size_t at, unsigned v) {
    b[at] = v & 0xFF;
    b[at + 1] = v >> 8;
}

// The low half goes first, so 0xFFFFFFF0 is stored as F0 FF FF FF.
void put_u32(Bytes& b, std::size_t at, std::uint32_t v) {
    put_u16(b, at, v & 0xFFFF);
    put_u16(b, at + 2, v >> 16);
}

flic::Error open_error(const Bytes& bytes) {
    flic::MemorySource source(bytes);
    flic::Decoder decoder;
    return decoder.open(source);
}

// The error that ends a play of `frames` frames, with the frames shown before it.
flic::Error play_error(const Bytes& bytes, int frames, int* shown = nullptr) {
    flic::Error error;
    // The frame limit must reach past the last good frame, or the play ends before it meets the
    // error.
    const auto played = play(bytes, frames, &error);
    if (shown != nullptr) *shown = static_cast<int>(played.size());
    return error;
}

TEST(Header, ShortOrOfAnotherTypeIsNotTheCorrectType) {
    const Bytes good = flicwriter::write_file(small_file());
    // One byte less than the 128-byte header.
    EXPECT_EQ(open_error(Bytes(good.begin(), good.begin() + 127)), flic::Error::wrong_type);
    EXPECT_EQ(open_error({}), flic::Error::wrong_type);
    for (unsigned type : {0xAF44u, 0xAF30u, 0x0000u, 0x12AFu}) {
        // A fresh copy each time, so the type at offset 4 is the only bad field.
        Bytes b = good;
        put_u16(b, 4, type);
        EXPECT_EQ(open_error(b), flic::Error::wrong_type) << type;
    }
}

TEST(Header, FieldsAsWritten) {
    File file = small_file(flicwriter::kFlc);
    // Reading just the low 16 bits would give 34464.
    file.speed = 100000;  // 32 bits in an FLC
    const Bytes bytes = flicwriter::write_file(file);
    flic::MemorySource source(bytes);
    flic::Header h;
    ASSERT_EQ(flic::read_header(source, h), flic::Error::ok);
    EXPECT_EQ(h.type, flic::kFlcType);
    EXPECT_EQ(h.frames, 2);
    EXPECT_EQ(h.width, 6);
    EXPECT_EQ(h.height, 4);
    EXPECT_EQ(h.speed, 100000u);
    EXPECT_EQ(h.oframe1, 128u);
    EXPECT_EQ(h.size, bytes.size());

    File fli = small_file(flicwriter::kFli);
    fli.speed = 5;
    Bytes fli_bytes = flicwriter::write_file(fli);
    // Taken as the upper half of a 32-bit speed, this would turn 5 into 0xFFFF0005.
    put_u16(fli_bytes, 18, 0xFFFF);  // beyond the 16-bit FLI speed: ignored
    put_u32(fli_bytes, 80, 1234);    // FLC-only fields: ignored
    flic::MemorySource fli_source(fli_bytes);
    // h still holds the FLC's values, so the 0 expected for oframe1 also shows that the old 128 is
    // replaced.
    ASSERT_EQ(flic::read_header(fli_source, h), flic::Error::ok);
    EXPECT_EQ(h.speed, 5u);
    EXPECT_EQ(h.oframe1, 0u);
}

TEST(Header, ImagesOver16MegapixelsAreRefused) {
    // The limit itself is allowed: 4096 x 4096 = 16777216 opens, and one line more is refused.
    // 65535 x 65535 = 4294836225 does not fit in a signed 32-bit int, so the product needs a wider
    // type.
    for (auto [w, h, expected] : {std::tuple{4096, 4097, flic::Error::no_memory},
                                  std::tuple{32512, 4351, flic::Error::no_memory},
                                  std::tuple{65535, 65535, flic::Error::no_memory},
                                  std::tuple{4096, 4096, flic::Error::ok}}) {
        Bytes b = flicwriter::write_file(small_file());
        put_u16(b, 8, w);
        put_u16(b, 10, h);
        EXPECT_EQ(open_error(b), expected) << w << "x" << h;
    }
}

TEST(Frames, MoreFramesCountedThanThereAreIsTooShort) {
    File file = small_file();
    // Replaces the count in the header, which would otherwise be 2; the frames themselves stay as
    // they are.
    file.frames_field = 65535;
    int shown = 0;
    EXPECT_EQ(play_error(flicwriter::write_file(file), 100, &shown), flic::Error::too_short);
    EXPECT_EQ(shown, 2);
}

TEST(Frames, NotAFrameChunkIsDamaged) {
    Bytes b = flicwriter::write_file(small_file());
    // A frame starts with its size, so adding that to 128 gives the next frame. The two low bytes
    // are enough for a frame this small.
    const std::size_t frame2 = 128 + (b[128] | (b[129] << 8));
    put_u16(b, frame2 + 4, 0xF1FB);
    int shown = 0;
    EXPECT_EQ(play_error(b, 5, &shown), flic::Error::damaged);
    // The first frame is still shown, as the damage is only met when the second is read.
    EXPECT_EQ(shown, 1);
}

TEST(Frames, ErrorsStay) {
    File file = small_file();
    file.frames_field = 3;
    const Bytes b = flicwriter::write_file(file);
    // next_frame() takes no source, so the one given to open() has to live as long as the decoder
    // is used.
    flic::MemorySource source(b);
    flic::Decoder decoder;
    ASSERT_EQ(decoder.open(source), flic::Error::ok);
    EXPECT_EQ(decoder.next_frame(), flic::Error::ok);
    EXPECT_EQ(decoder.next_frame(), flic::Error::ok);
    EXPECT_EQ(decoder.next_frame(), flic::Error::too_short);
    // Asking again after a failure must give the same error, not ok or another frame.
    EXPECT_EQ(decoder.next_frame(), flic::Error::too_short);
}

// Sizes that lie, written into the first frame of a two-frame file (6 x 4, one BYTE_RUN).
struct Lie {
    const char* name;
    // As 0 means "as written", the smallest size a case can set is 1.
    std::uint32_t frame_size;     // 0: as written
    std::uint32_t subchunk_size;  // 0: as written
    std::size_t cut;              // bytes cut off the end of the file
    flic::Error expected;
};

void PrintTo(const Lie& c, std::ostream* os) {
    *os << c.name;
}

class LyingSizes : public testing::TestWithParam<Lie> {};

TEST_P(LyingSizes, EndInTheirError) {
    const Lie& c = GetParam();
    Bytes b = flicwriter::write_file(small_file());
    if (c.frame_size != 0) put_u32(b, 128, c.frame_size);
    if (c.subchunk_size != 0) put_u32(b, 144, c.subchunk_size);
    // Cutting from the end leaves the patched offsets 128 and 144 in place.
    b.resize(b.size() - c.cut);
    EXPECT_EQ(play_error(b, 3), c.expected);
}

// Sizes that contradict each other are damaged; data that runs out is too_short. 15 is one below
// the frame header's 16 bytes, and 5 one below the subchunk header's 6. A frame of 30 leaves 14
// bytes for a subchunk that needs at least 6 + 4 lines of 3. For frame_size_huge, 128 + 0xFFFFFFF0
// would wrap to 112 in 32 bits, so the frame's end must be computed wider.
INSTANTIATE_TEST_SUITE_P(
    Cases, LyingSizes,
    testing::Values(Lie{"frame_size_0", 1, 0, 0, flic::Error::damaged},
                    Lie{"frame_size_15", 15, 0, 0, flic::Error::damaged},
                    // A frame too small for its subchunk.
                    Lie{"frame_smaller_than_chunk", 30, 0, 0, flic::Error::damaged},
                    // A frame that claims the rest of the 4 GB space: the next frame is missing.
                    Lie{"frame_size_huge", 0xFFFFFFF0, 0, 0, flic::Error::too_short},
                    Lie{"subchunk_size_0", 0, 1, 0, flic::Error::damaged},
                    Lie{"subchunk_size_5", 0, 5, 0, flic::Error::damaged},
                    Lie{"subchunk_past_frame", 0, 0xFFFF, 0, flic::Error::damaged},
                    // The file ends inside the last frame's subchunk.
                    Lie{"cut_in_subchunk", 0, 0, 5, flic::Error::too_short}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Frames, FileEndingInsideAFrameHeaderOrSubchunkHeaderIsTooShort) {
    File file = small_file();
    const Bytes full = flicwriter::write_file(file);
    // The first length stops halfway through the frame header, the second 3 bytes into the
    // subchunk header.
    for (std::size_t keep : {128 + 8, 128 + 16 + 3}) {
        const Bytes b(full.begin(), full.begin() + keep);
        EXPECT_EQ(play_error(b, 1), flic::Error::too_short) << keep;
    }
}

TEST(Frames, SubchunkCountPastTheFrameIsDamaged) {
    Bytes b = flicwriter::write_file(small_file());
    // The count sits 6 bytes into the frame. It now announces a second subchunk where the frame
    // has already ended.
    put_u16(b, 128 + 6, 2);
    EXPECT_EQ(play_error(b, 1), flic::Error::damaged);
}

TEST(Frames, ManyTinySubchunksUnderALyingCountEndAtTheFrame) {
    // 65535 subchunks announced, each of only a header: the walk stops at the frame's end.
    flicwriter::Frame frame;
    for (int i = 0; i < 1000; ++i) frame.chunks.push_back({99, {}});
    File file;
    file.width = file.height = 2;
    file.frames.push_back(frame);
    Bytes b = flicwriter::write_file(file);
    // Only 1000 subchunks are there, so the walk must stop on the frame's size and not trust the
    // count for the other 64535.
    put_u16(b, 128 + 6, 65535);
    EXPECT_EQ(play_error(b, 1), flic::Error::damaged);
}

}  // namespace
}  // namespace flictest
