// How long flicmake's encoders take a frame: whole animations of the decoding benchmarks' files
// (a.fli, the moving-disc scenes, the busy pictures) and of noise, made again from their
// decoded frames. `per_frame` is the time of one frame, frame 1 and the ring frame included.
//
//     build/bench/flicmake/bench_flicmake --benchmark_repetitions=9
//         --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <string>

#include "decoded_frames.h"
#include "files.h"

namespace {

void encode(benchmark::State& state, std::vector<flicwriter::Shot> shots, std::uint16_t type) {
    std::string problem;
    for (auto _ : state) {
        auto file = flicwriter::encode_movie(shots, type, problem);
        benchmark::DoNotOptimize(file);
    }
    state.counters["per_frame"] = benchmark::Counter(
        static_cast<double>(shots.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::vector<flicwriter::Shot> noise(int width, int height, int frames) {
    std::vector<flicwriter::Shot> shots(frames);
    std::uint32_t x = 12345;
    for (auto& s : shots) {
        s.image = flicwriter::Image(width, height);
        for (auto& p : s.image.pixels) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            p = static_cast<std::uint8_t>(x);
        }
        s.time = 5;
    }
    return shots;
}

}  // namespace

int main(int argc, char** argv) {
    for (const flicbench::NamedFile& file : flicbench::all_files()) {
        std::uint16_t type = 0;
        auto shots = flicmakebench::decoded_frames(file.bytes, type);
        if (shots.empty()) continue;
        if (shots[0].image.width != 320 || shots[0].image.height != 200) type = flicwriter::kFlc;
        benchmark::RegisterBenchmark(("encode/" + file.name).c_str(), encode, shots, type)
            ->Unit(benchmark::kMillisecond);
    }
    for (auto [w, h] : {std::pair{320, 200}, std::pair{640, 480}}) {
        benchmark::RegisterBenchmark(
            ("encode/noise" + std::to_string(w) + "x" + std::to_string(h) + ".flc").c_str(), encode,
            noise(w, h, 16), flicwriter::kFlc)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
