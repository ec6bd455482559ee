// What one frame may cost, whatever its chunks ask: the image writes of its chunks, and the
// bytes the decoder reads for them, are both bounded by the image.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "flic/chunks.h"
#include "flicwriter/byte_writer.h"
#include "flicwriter/encode.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "playback/file_source.h"
#include "stdio_source.h"
#include "support.h"

namespace flictest {
namespace {

using flicwriter::Bytes;
using flicwriter::ByteWriter;
using flicwriter::Chunk;

std::vector<Chunk> repeated(const Chunk& chunk, int count) {
    return std::vector<Chunk>(count, chunk);
}

std::vector<Chunk> operator+(std::vector<Chunk> a, const std::vector<Chunk>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A chunk that sets one pixel (x, y) of a `width`-wide image to `colour`.
Chunk one_pixel_delta(int width, int height, int x, int y, std::uint8_t colour) {
    Image before(width, height);
    Image after = before;
    after.at(x, y) = colour;
    return *flicwriter::delta_flc(before, after);
}

struct FrameWork {
    const char* name;
    int width;
    int height;
    std::vector<Chunk> chunks;
    flic::Error expected;
};

void PrintTo(const FrameWork& c, std::ostream* os) {
    *os << c.name;
}

class FrameCost : public testing::TestWithParam<FrameWork> {};

TEST_P(FrameCost, IsBoundedByFourWholeImages) {
    const FrameWork& c = GetParam();
    flic::Error error;
    play(one_frame(c.width, c.height, c.chunks), 1, &error);
    EXPECT_EQ(error, c.expected);
}

const Image kPicture = noise(64, 48, 5);

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameCost,
    testing::Values(FrameWork{"four_whole_images",
                              64,
                              48,
                              {flicwriter::byte_run(kPicture), flicwriter::black(),
                               flicwriter::fli_copy(kPicture), flicwriter::byte_run(kPicture)},
                              flic::Error::ok},
                    FrameWork{"a_fifth_whole_image", 64, 48, repeated(flicwriter::black(), 5),
                              flic::Error::damaged},
                    // The largest frame count of 6-byte BLACK chunks: each clears the whole image.
                    FrameWork{"65535_blacks", 64, 48, repeated(flicwriter::black(), 65535),
                              flic::Error::damaged},
                    FrameWork{"whole_images_after_deltas", 64, 48,
                              repeated(flicwriter::byte_run(kPicture), 3) +
                                  repeated(*flicwriter::delta_fli(Image(64, 48), kPicture), 2),
                              flic::Error::damaged},
                    // Small changes cost what their bytes can write, not a whole image each.
                    FrameWork{"many_small_deltas", 320, 200,
                              repeated(one_pixel_delta(320, 200, 7, 9, 3), 100) +
                                  repeated(flicwriter::black(), 2),
                              flic::Error::ok},
                    FrameWork{"palettes_write_no_pixels", 64, 48,
                              repeated(*flicwriter::color(flicwriter::kColor256, {},
                                                          ramp_palette(1), true),
                                       300),
                              flic::Error::ok},
                    FrameWork{"skipped_chunks_write_no_pixels", 64, 48,
                              repeated(Chunk{99, Bytes(30, 1)}, 2000), flic::Error::ok},
                    FrameWork{"an_empty_image_has_nothing_to_write", 0, 0,
                              repeated(flicwriter::black(), 1000), flic::Error::ok}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameCost, TheChunkPastTheBoundIsNotDrawn) {
    // draw() writes its start picture first, as a FLI_COPY: with three BLACK chunks that is
    // four whole images, and the BYTE_RUN after them the fifth.
    const Image picture = noise(16, 8, 2);
    flic::Error error;
    const Image stopped =
        draw(Image(16, 8, 7),
             repeated(flicwriter::black(), 3) + std::vector{flicwriter::byte_run(picture)}, &error);
    EXPECT_EQ(error, flic::Error::damaged);
    EXPECT_TRUE(stopped == Image(16, 8, 0));
    const Image drawn =
        draw(Image(16, 8, 7),
             repeated(flicwriter::black(), 2) + std::vector{flicwriter::byte_run(picture)}, &error);
    EXPECT_EQ(error, flic::Error::ok);
    EXPECT_TRUE(drawn == picture);
}

TEST(FrameCost, EveryFrameHasItsOwnBound) {
    flicwriter::File file;
    file.width = 32;
    file.height = 16;
    for (int i = 0; i < 5; ++i) file.frames.push_back({repeated(flicwriter::black(), 4)});
    flic::Error error;
    EXPECT_EQ(play(flicwriter::write_file(file), 12, &error).size(), 12u);
    EXPECT_EQ(error, flic::Error::ok);
}

// Passes reads on to another source, and counts them.
class CountingSource final : public flic::Source {
  public:
    explicit CountingSource(flic::Source& inner) : inner_(inner) {}
    std::uint64_t size() const override { return inner_.size(); }
    bool read(std::uint64_t offset, std::size_t length, std::uint8_t* out) override {
        bytes_read += length;
        largest_read = std::max<std::uint64_t>(largest_read, length);
        return inner_.read(offset, length, out);
    }

    std::uint64_t bytes_read = 0;
    std::uint64_t largest_read = 0;

  private:
    flic::Source& inner_;
};

// A file of `size` bytes: `head`, then `pattern` repeated to the end. Nothing is stored past
// the head, as in a sparse file.
class RepeatingSource final : public flic::Source {
  public:
    RepeatingSource(Bytes head, Bytes pattern, std::uint64_t size)
        : head_(std::move(head)), pattern_(std::move(pattern)), size_(size) {}
    std::uint64_t size() const override { return size_; }
    bool read(std::uint64_t offset, std::size_t length, std::uint8_t* out) override {
        if (offset > size_ || length > size_ - offset) return false;
        for (std::size_t i = 0; i < length; ++i) {
            const std::uint64_t at = offset + i;
            out[i] =
                at < head_.size() ? head_[at] : pattern_[(at - head_.size()) % pattern_.size()];
        }
        return true;
    }

  private:
    Bytes head_;
    Bytes pattern_;
    std::uint64_t size_;
};

constexpr std::size_t kFrameAt = 128;
constexpr std::size_t kChunkAt = kFrameAt + flic::kFrameHeaderSize;

// The head of a one-frame 320x200 FLC whose only chunk, of `type`, starts with `data` and
// claims `data_size` bytes of data: the frame and the file are as large as the chunk says.
Bytes declared_chunk(std::uint16_t type, Bytes data, std::uint32_t data_size) {
    const std::size_t head = kChunkAt + flic::kChunkHeaderSize + data.size();
    Bytes b = one_frame(320, 200, {Chunk{type, std::move(data)}});
    b.resize(head);  // no pad byte: the pattern follows the data
    const std::uint32_t chunk_size = flic::kChunkHeaderSize + data_size;
    ByteWriter frame_size;
    frame_size.u32(flic::kFrameHeaderSize + chunk_size);
    ByteWriter size;
    size.u32(chunk_size);
    std::copy(frame_size.data().begin(), frame_size.data().end(), b.begin() + kFrameAt);
    std::copy(size.data().begin(), size.data().end(), b.begin() + kChunkAt);
    return b;
}

struct Declared {
    const char* name;
    std::uint16_t type;
    Bytes data;     // the start of the chunk's data
    Bytes pattern;  // the rest of the data, repeated
    flic::Error expected;
    std::uint64_t usable;  // the most data bytes the chunk may cost
};

void PrintTo(const Declared& c, std::ostream* os) {
    *os << c.name;
}

constexpr std::uint64_t kArea = 320 * 200;

class DeclaredSize : public testing::TestWithParam<Declared> {};

TEST_P(DeclaredSize, ReadsOnlyWhatTheImageCanUse) {
    const Declared& c = GetParam();
    const std::uint32_t declared = 64u << 20;
    RepeatingSource file(declared_chunk(c.type, c.data, declared), c.pattern,
                         kChunkAt + flic::kChunkHeaderSize + declared);
    CountingSource counted(file);
    flic::Decoder decoder;
    ASSERT_EQ(decoder.open(counted), flic::Error::ok);
    const std::uint64_t opening = counted.bytes_read;
    counted.largest_read = 0;
    EXPECT_EQ(decoder.next_frame(), c.expected);
    const std::uint64_t headers = flic::kFrameHeaderSize + flic::kChunkHeaderSize;
    EXPECT_LE(counted.bytes_read - opening, headers + c.usable);
    EXPECT_LE(counted.largest_read, std::max<std::uint64_t>(c.usable, flic::kFrameHeaderSize));
    EXPECT_LE(c.usable, flic::chunk_data_limit(c.type, 320, 200));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeclaredSize,
    testing::Values(
        // 256 packets of one colour each, then a packet header: all a palette chunk can use.
        Declared{"color_256",
                 flicwriter::kColor256,
                 ByteWriter().u16(0xFFFF).data(),
                 {0, 1, 10, 20, 30},
                 flic::Error::ok,
                 2 + 256 * 5 + 2},
        Declared{"color_64",
                 flicwriter::kColor64,
                 ByteWriter().u16(0xFFFF).data(),
                 {0, 1, 10, 20, 30},
                 flic::Error::ok,
                 2 + 256 * 5 + 2},
        Declared{"fli_copy", flicwriter::kFliCopy, {}, {5}, flic::Error::ok, kArea},
        // Packets that draw nothing never fill a line.
        Declared{"byte_run_of_empty_packets",
                 flicwriter::kByteRun,
                 {},
                 {0},
                 flic::Error::damaged,
                 200 * (2 * 320 + 128)},
        // Copies far past the end of every line.
        Declared{"delta_fli_past_the_lines",
                 flicwriter::kDeltaFli,
                 ByteWriter().u16(0).u16(200).data(),
                 {0x7F},
                 flic::Error::damaged,
                 4 + 200 * (4 * 320 + 272)},
        // Last-pixel words without end: no line is ever finished.
        Declared{"delta_flc_of_last_pixels",
                 flicwriter::kDeltaFlc,
                 ByteWriter().u16(200).data(),
                 {0x05, 0x80},
                 flic::Error::damaged,
                 4 + 200 * (4 * 320 + 272)},
        Declared{"pstamp", flicwriter::kPstamp, {}, {1}, flic::Error::ok, 0},
        Declared{"unknown", 99, {}, {1}, flic::Error::ok, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeclaredSize, ALoopReadsTheSameBoundedBytesEachPass) {
    const std::uint32_t declared = 64u << 20;
    RepeatingSource file(declared_chunk(flicwriter::kFliCopy, {}, declared), {9},
                         kChunkAt + flic::kChunkHeaderSize + declared);
    CountingSource counted(file);
    flic::Decoder decoder;
    ASSERT_EQ(decoder.open(counted), flic::Error::ok);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(decoder.next_frame(), flic::Error::ok);
    EXPECT_LT(counted.bytes_read, 5 * (kArea + 4096));
    EXPECT_EQ(decoder.pixels()[kArea - 1], 9);
}

// The same through the file sources of the players and of flicdump, over a sparse file of
// 4 GiB on disk.
struct OpenedFile {
    // flicdump's source leaves its stream to its caller; it closes after the source goes.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream{nullptr, std::fclose};
    std::unique_ptr<flic::Source> source;
};

OpenedFile open_for_player(const TempDir& dir) {
    platform::Platform machine(std::make_unique<platform::HeadlessBackend>(platform::KeyScript{}),
                               dir.path());
    platform::CurrentPlatform scope(machine);
    OpenedFile file;
    file.source = zoetix::FileSource::open("BIG.FLC");
    return file;
}

OpenedFile open_for_flicdump(const TempDir& dir) {
    OpenedFile file;
    file.stream.reset(std::fopen(dir.path("BIG.FLC").c_str(), "rb"));
    if (file.stream) file.source = std::make_unique<flicdump::StdioSource>(file.stream.get());
    return file;
}

TEST(DeclaredSize, ASparseFileOfFourGigabytesIsReadInPlaces) {
    TempDir dir;
    const std::string path = dir.path("BIG.FLC");
    const std::uint32_t declared = 0xFFFFFFFFu - flic::kFrameHeaderSize - flic::kChunkHeaderSize;
    for (auto open : {open_for_player, open_for_flicdump}) {
        for (std::uint16_t type : {flicwriter::kByteRun, flicwriter::kFliCopy}) {
            const Bytes head = declared_chunk(type, {}, declared);
            ASSERT_TRUE(flicwriter::save(head, path.c_str()));
            ASSERT_EQ(truncate(path.c_str(), kChunkAt + flic::kChunkHeaderSize + declared), 0);
            OpenedFile file = open(dir);
            ASSERT_NE(file.source, nullptr);
            ASSERT_GT(file.source->size(), 0xFFFFFFFFu);
            CountingSource counted(*file.source);
            flic::Decoder decoder;
            ASSERT_EQ(decoder.open(counted), flic::Error::ok);
            const flic::Error expected =
                type == flicwriter::kByteRun ? flic::Error::damaged : flic::Error::ok;
            EXPECT_EQ(decoder.next_frame(), expected) << type;
            if (expected == flic::Error::ok) {
                EXPECT_EQ(decoder.next_frame(), flic::Error::ok);
            }
            EXPECT_LE(counted.largest_read, 4 * kArea + 272 * 200) << type;
            EXPECT_LE(counted.bytes_read, 2 * (4 * kArea + 272 * 200)) << type;
        }
    }
}

}  // namespace
}  // namespace flictest
