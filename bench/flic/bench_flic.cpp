// Decoding speed: frames and bytes per second for a.fli (when the samples are there) and for
// generated 320x200 and 640x480 animations of each chunk mix.
//
//   bench_flic [benchmark options]      run the benchmarks
//   bench_flic --write-files DIR        write the generated animations (for comparisons)

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "flic/decoder.h"
#include "flicwriter/animation.h"

namespace {

using flicwriter::Changes;

struct Named {
    std::string name;
    flicwriter::Bytes bytes;
};

// A drawn scene: a banded background, a disc and a box moving over it, and a palette whose
// upper half cycles, as in a typical demo animation.
std::vector<flicwriter::Picture> scene(int width, int height, int frames) {
    std::vector<flicwriter::Picture> out;
    for (int i = 0; i < frames; ++i) {
        flicwriter::Picture p;
        p.image = flicwriter::Image(width, height);
        const double t = 2 * M_PI * i / frames;
        const int cx = static_cast<int>(width / 2 + width / 3 * std::cos(t));
        const int cy = static_cast<int>(height / 2 + height / 3 * std::sin(t));
        const int r = height / 6;
        const int bx = (i * 7) % width;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                int v = ((x + y) / 12) % 32;
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r) v = 64 + (x + y) % 8;
                if (x >= bx && x < bx + width / 8 && y >= height / 8 && y < height / 4) v = 128;
                p.image.at(x, y) = static_cast<std::uint8_t>(v);
            }
        }
        for (int e = 0; e < 256; ++e) {
            const int shift = e >= 128 ? i : 0;
            p.palette[3 * e] = static_cast<std::uint8_t>((e + shift) % 64);
            p.palette[3 * e + 1] = static_cast<std::uint8_t>((e * 2 + shift) % 64);
            p.palette[3 * e + 2] = static_cast<std::uint8_t>((e * 3) % 64);
        }
        out.push_back(std::move(p));
    }
    return out;
}

std::vector<Named> generated() {
    std::vector<Named> out;
    const struct {
        const char* name;
        Changes changes;
        std::uint16_t type;
    } mixes[] = {{"byte_run", Changes::byte_run, flicwriter::kFlc},
                 {"fli_copy", Changes::fli_copy, flicwriter::kFlc},
                 {"delta_fli", Changes::delta_fli, flicwriter::kFli},
                 {"delta_flc", Changes::delta_flc, flicwriter::kFlc}};
    for (auto [w, h] : {std::pair{320, 200}, std::pair{640, 480}}) {
        const auto pictures = scene(w, h, 48);
        for (const auto& mix : mixes) {
            const flicwriter::Mix m{
                mix.type, mix.changes,
                mix.type == flicwriter::kFli ? flicwriter::kColor64 : flicwriter::kColor256, true};
            out.push_back({std::to_string(w) + "x" + std::to_string(h) + "_" + mix.name +
                               (mix.type == flicwriter::kFli ? ".fli" : ".flc"),
                           flicwriter::write_file(flicwriter::make_animation(pictures, m, 5))});
        }
    }
    return out;
}

// One iteration is one pass of the loop: as many frames as the file counts.
void decode(benchmark::State& state, const flicwriter::Bytes& bytes) {
    flic::MemorySource source(bytes);
    flic::Decoder decoder;
    if (decoder.open(source) != flic::Error::ok || decoder.header().frames == 0) {
        state.SkipWithError("cannot open");
        return;
    }
    const int frames = decoder.header().frames;
    for (auto _ : state) {
        for (int i = 0; i < frames; ++i) {
            if (decoder.next_frame() != flic::Error::ok) {
                state.SkipWithError("decode error");
                return;
            }
        }
        benchmark::DoNotOptimize(decoder.pixels()[0]);
    }
    state.SetItemsProcessed(state.iterations() * frames);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
    state.counters["frames/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * frames, benchmark::Counter::kIsRate);
}

std::vector<Named> files() {
    std::vector<Named> out;
    const std::filesystem::path a = std::filesystem::path(ZOETIX_SAMPLES_DIR) / "a.fli";
    if (std::filesystem::is_regular_file(a)) {
        std::ifstream in(a, std::ios::binary);
        out.push_back({"a.fli", {std::istreambuf_iterator<char>(in), {}}});
    }
    for (auto& g : generated()) out.push_back(std::move(g));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--write-files") {
        for (const Named& f : generated()) {
            const std::string path = std::string(argv[2]) + "/" + f.name;
            if (!flicwriter::save(f.bytes, path.c_str())) {
                std::fprintf(stderr, "bench_flic: cannot write %s\n", path.c_str());
                return 1;
            }
        }
        return 0;
    }
    static const std::vector<Named> inputs = files();
    for (const Named& f : inputs) {
        benchmark::RegisterBenchmark(("decode/" + f.name).c_str(), decode, std::cref(f.bytes));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
