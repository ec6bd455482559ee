// Directory searches over large real directories: a whole search must stay in proportion to
// the number of entries, and a directory of 100,000 entries well under a second.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/dos/dosfs.h"

namespace {

// A scratch directory of n entries: half plain 8.3 names, a quarter long names that share
// one stem (so aliases run up through ~10, ~100, ...), a quarter that clash in case.
class Fixture {
  public:
    explicit Fixture(int n) {
        char name[] = "/tmp/dzbenchXXXXXX";
        if (mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = name;
        char file[64];
        for (int i = 0; i < n; ++i) {
            switch (i % 4) {
                case 0:
                case 1:
                    std::snprintf(file, sizeof file, "C%07d.FLI", i);
                    break;
                case 2:
                    std::snprintf(file, sizeof file, "Animation clip %d.flc", i);
                    break;
                default:
                    std::snprintf(file, sizeof file, "c%07d.fli", i - 3);
                    break;
            }
            const int fd = open((path_ + "/" + file).c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd < 0) throw std::runtime_error("cannot create a file");
            close(fd);
        }
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

const Fixture& fixture(int n) {
    static std::map<int, std::unique_ptr<Fixture>> made;
    auto& slot = made[n];
    if (!slot) slot = std::make_unique<Fixture>(n);
    return *slot;
}

void scan(benchmark::State& state, const char* pattern, int attrib) {
    const int n = static_cast<int>(state.range(0));
    platform::DosFs fs(fixture(n).path());
    long found = 0;
    for (auto _ : state) {
        dos::ffblk record;
        for (int status = fs.findfirst(pattern, &record, attrib); status == 0;
             status = fs.findnext(&record)) {
            ++found;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetComplexityN(n);
}

// Everything, as the directory chooser asks: every entry is looked at.
void BM_FindAll(benchmark::State& state) {
    scan(state, "*.*", 0x10);
}
// One extension, as the file scan asks: only the matches are looked at.
void BM_FindFli(benchmark::State& state) {
    scan(state, "*.FLI", 0);
}

BENCHMARK(BM_FindAll)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_FindFli)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
