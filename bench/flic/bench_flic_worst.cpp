// The costliest frame a file of a given size can hold, against one write of the whole image.
//
// Each benchmark decodes one frame built to cost as much as its bytes allow, in one way: as
// many chunks of one kind as fit the file (up to the frame's 65,535), each as cheap in bytes and
// as large in pixels as its kind allows. The decoder's bound (four whole images a frame) stops
// every such frame near the cost of a few whole-image writes plus a pass over its bytes;
// `full_writes` gives the frame's time in whole-image writes (one memset of the same image,
// measured here), `bytes_per_second` the pace through the frame's bytes, which is what is left
// when the file is large against its image.
//
//     build/bench/flic/bench_flic_worst [--benchmark_filter=Blacks]
// Arguments: width, height, file size in KB. The declared_4gib_chunk benchmarks show the other
// bound: a chunk that declares 4 GiB costs the bytes its kind can use in the image
// (`bytes_read`, and `largest_read`, the decoder's buffer), against `image_bytes`.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "flic/decoder.h"
#include "flicwriter/byte_writer.h"
#include "flicwriter/encode.h"
#include "flicwriter/file.h"

namespace {

using flicwriter::ByteWriter;
using flicwriter::Chunk;

constexpr std::size_t kMaxChunks = 65535;

// Serves the file by copy, as a file on disk does, so that reading the chunks is counted too.
class CopyingSource final : public flic::Source {
  public:
    explicit CopyingSource(const flicwriter::Bytes& bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    bool read(std::uint64_t offset, std::size_t length, std::uint8_t* out) override {
        if (offset > bytes_.size() || length > bytes_.size() - offset) return false;
        if (length != 0) std::memcpy(out, bytes_.data() + offset, length);
        return true;
    }

  private:
    const flicwriter::Bytes& bytes_;
};

std::size_t ceil_div(std::size_t a, std::size_t b) {
    return (a + b - 1) / b;
}

// Every line filled with as few run packets as the kind needs.
Chunk byte_run_fill(std::size_t width, std::size_t height) {
    ByteWriter w;
    for (std::size_t y = 0; y < height; ++y) {
        w.u8(0);
        for (std::size_t k = 0; k < ceil_div(width, 127); ++k) w.s8(127).u8(3);
    }
    return {flicwriter::kByteRun, w.data()};
}

Chunk delta_flc_fill(std::size_t width, std::size_t height) {
    ByteWriter w;
    w.u16(static_cast<unsigned>(height));
    for (std::size_t y = 0; y < height; ++y) {
        w.u16(static_cast<unsigned>(ceil_div(width, 254)));
        for (std::size_t k = 0; k < ceil_div(width, 254); ++k) w.u8(0).s8(-127).u8(4).u8(5);
    }
    return {flicwriter::kDeltaFlc, w.data()};
}

Chunk delta_fli_fill(std::size_t width, std::size_t height) {
    ByteWriter w;
    w.u16(0).u16(static_cast<unsigned>(height));
    for (std::size_t y = 0; y < height; ++y) {
        w.u8(static_cast<unsigned>(std::min<std::size_t>(255, ceil_div(width, 128))));
        for (std::size_t k = 0; k < std::min<std::size_t>(255, ceil_div(width, 128)); ++k) {
            w.u8(0).s8(-128).u8(6);
        }
    }
    return {flicwriter::kDeltaFli, w.data()};
}

// One fill packet of 254 pixels: the most pixels for the fewest bytes of any chunk.
Chunk delta_flc_small_fill(std::size_t, std::size_t) {
    return {flicwriter::kDeltaFlc, ByteWriter().u16(1).u16(1).u8(0).s8(-127).u8(7).u8(8).data()};
}

Chunk skipped(std::size_t, std::size_t) {
    return {99, {}};
}

Chunk black(std::size_t, std::size_t) {
    return flicwriter::black();
}

// A one-frame file of `file_bytes` at most: as many copies of `chunk` as fit.
flicwriter::Bytes costly_file(int width, int height, std::size_t file_bytes, const Chunk& chunk) {
    const std::size_t chunk_bytes =
        flic::kChunkHeaderSize + chunk.data.size() + chunk.data.size() % 2;
    const std::size_t room = file_bytes - flic::kHeaderSize - flic::kFrameHeaderSize;
    const std::size_t count = std::max<std::size_t>(1, std::min(kMaxChunks, room / chunk_bytes));
    flicwriter::File file;
    file.width = static_cast<std::uint16_t>(width);
    file.height = static_cast<std::uint16_t>(height);
    file.frames.push_back({std::vector<Chunk>(count, chunk)});
    return flicwriter::write_file(file);
}

// Seconds for one memset of the whole image, the unit of `full_writes`.
double whole_image_write_seconds(std::size_t area) {
    std::vector<std::uint8_t> image(area, 1);
    const int reps = static_cast<int>(std::max<std::size_t>(20, (256u << 20) / area));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < reps; ++i) {
        std::memset(image.data(), i, area);
        benchmark::DoNotOptimize(image.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / reps;
}

using ChunkMaker = Chunk (*)(std::size_t, std::size_t);

void costliest_frame(benchmark::State& state, ChunkMaker make) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const std::size_t file_bytes = static_cast<std::size_t>(state.range(2)) * 1024;
    const std::size_t area = static_cast<std::size_t>(width) * height;
    const flicwriter::Bytes file = costly_file(width, height, file_bytes, make(width, height));
    const std::vector<std::uint8_t> start(area, 1);
    const flic::Palette palette{};
    CopyingSource source(file);
    flic::Decoder decoder;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        decoder.open(source);
        decoder.start_from(start.data(), palette);  // the image's pages are in memory
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(decoder.next_frame());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["file_bytes"] = static_cast<double>(file.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
    state.counters["full_writes"] =
        seconds / static_cast<double>(state.iterations()) / whole_image_write_seconds(area);
}

// A file whose one chunk declares 4 GiB of data, served as a sparse file reads: zeros after the
// headers, nothing stored. Counts what the decoder reads of it.
class DeclaredChunkFile final : public flic::Source {
  public:
    DeclaredChunkFile(int width, int height, std::uint16_t type) {
        constexpr std::uint32_t kFrameSize = 0xFFFFFFFFu;
        flicwriter::File file;
        file.width = static_cast<std::uint16_t>(width);
        file.height = static_cast<std::uint16_t>(height);
        file.frames.push_back({{Chunk{type, {}}}});
        head_ = flicwriter::write_file(file);
        head_.resize(flic::kHeaderSize + flic::kFrameHeaderSize + flic::kChunkHeaderSize);
        const flicwriter::Bytes sizes = ByteWriter().u32(kFrameSize).u32(kFrameSize - 16).data();
        std::copy(sizes.begin(), sizes.begin() + 4, head_.begin() + flic::kHeaderSize);
        std::copy(sizes.begin() + 4, sizes.end(),
                  head_.begin() + flic::kHeaderSize + flic::kFrameHeaderSize);
        size_ = flic::kHeaderSize + std::uint64_t{kFrameSize};
    }
    std::uint64_t size() const override { return size_; }
    bool read(std::uint64_t offset, std::size_t length, std::uint8_t* out) override {
        if (offset > size_ || length > size_ - offset) return false;
        bytes_read += length;
        largest_read = std::max<std::uint64_t>(largest_read, length);
        for (std::size_t i = 0; i < length; ++i) {
            out[i] = offset + i < head_.size() ? head_[offset + i] : 0;
        }
        return true;
    }

    std::uint64_t bytes_read = 0;
    std::uint64_t largest_read = 0;

  private:
    flicwriter::Bytes head_;
    std::uint64_t size_ = 0;
};

// One frame of a chunk that declares 4 GiB: its time, and the bytes read and held for it.
void declared_4gib_chunk(benchmark::State& state, std::uint16_t type) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    DeclaredChunkFile file(width, height, type);
    flic::Decoder decoder;
    for (auto _ : state) {
        state.PauseTiming();
        decoder.open(file);
        const std::uint64_t before = file.bytes_read;
        state.ResumeTiming();
        benchmark::DoNotOptimize(decoder.next_frame());
        state.PauseTiming();
        state.counters["bytes_read"] = static_cast<double>(file.bytes_read - before);
        state.ResumeTiming();
    }
    state.counters["largest_read"] = static_cast<double>(file.largest_read);
    state.counters["image_bytes"] = static_cast<double>(width) * height;
}

void WholeImageWrite(benchmark::State& state) {
    const std::size_t area = static_cast<std::size_t>(state.range(0)) * state.range(1);
    std::vector<std::uint8_t> image(area, 1);
    int i = 0;
    for (auto _ : state) {
        std::memset(image.data(), ++i, area);
        benchmark::DoNotOptimize(image.data());
        benchmark::ClobberMemory();
    }
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Args({320, 200, 64})
        ->Args({320, 200, 393})
        ->Args({4096, 4096, 393})
        ->Args({4096, 4096, 4096});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(WholeImageWrite)->Args({320, 200})->Args({4096, 4096})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(costliest_frame, Blacks, black)->Apply(sizes);
BENCHMARK_CAPTURE(costliest_frame, ByteRunFills, byte_run_fill)->Apply(sizes);
BENCHMARK_CAPTURE(costliest_frame, DeltaFlcFills, delta_flc_fill)->Apply(sizes);
BENCHMARK_CAPTURE(costliest_frame, DeltaFliFills, delta_fli_fill)->Apply(sizes);
BENCHMARK_CAPTURE(costliest_frame, SmallDeltaFills, delta_flc_small_fill)->Apply(sizes);
BENCHMARK_CAPTURE(costliest_frame, SkippedChunks, skipped)->Apply(sizes);
BENCHMARK_CAPTURE(declared_4gib_chunk, ByteRun, flicwriter::kByteRun)
    ->Args({320, 200})
    ->Args({4096, 4096})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(declared_4gib_chunk, FliCopy, flicwriter::kFliCopy)
    ->Args({320, 200})
    ->Args({4096, 4096})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(declared_4gib_chunk, DeltaFlc, flicwriter::kDeltaFlc)
    ->Args({320, 200})
    ->Args({4096, 4096})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
