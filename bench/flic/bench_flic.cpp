// Decoding speed: frames and bytes per second for a.fli (when the samples are there), for
// generated 320x200 and 640x480 animations of each chunk mix and for the busy set.
//
//   bench_flic [benchmark options]      run the benchmarks
//   bench_flic --write-files DIR        write the generated animations (for comparisons)

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "files.h"
#include "flic/decoder.h"
#include "flicwriter/file.h"

namespace {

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

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--write-files") {
        std::vector<flicbench::NamedFile> written = flicbench::scene_files();
        for (auto& f : flicbench::busy_files()) written.push_back(std::move(f));
        for (const flicbench::NamedFile& f : written) {
            const std::string path = std::string(argv[2]) + "/" + f.name;
            if (!flicwriter::save(f.bytes, path.c_str())) {
                std::fprintf(stderr, "bench_flic: cannot write %s\n", path.c_str());
                return 1;
            }
        }
        return 0;
    }
    static const std::vector<flicbench::NamedFile> inputs = flicbench::all_files();
    for (const flicbench::NamedFile& f : inputs) {
        benchmark::RegisterBenchmark(("decode/" + f.name).c_str(), decode, std::cref(f.bytes));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
