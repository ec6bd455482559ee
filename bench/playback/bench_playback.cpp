// Playback on the real clock: how closely frames keep their times, and how much processor
// time a play takes per second of animation.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "flicwriter/animation.h"
#include "platform/platform.h"
#include "playback/flic_reader.h"
#include "realtime_backend.h"

namespace zoetix::bench {
namespace {

double cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// n pictures of a dot crossing a still background: small changes, as most animations have.
flicwriter::File dot_animation(int n, int width, int height, std::uint16_t type,
                               std::uint32_t speed) {
    flicwriter::Image background(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            background.at(x, y) = static_cast<std::uint8_t>((x ^ y) & 63);
    }
    std::vector<flicwriter::Picture> pictures;
    for (int k = 0; k < n; ++k) {
        flicwriter::Picture p;
        p.image = background;
        for (int i = 0; i < 64; ++i) p.palette[3 * i] = static_cast<std::uint8_t>(i);
        const int cx = k * 7 % (width - 16), cy = k * 3 % (height - 16);
        for (int y = cy; y < cy + 16; ++y) {
            for (int x = cx; x < cx + 16; ++x) p.image.at(x, y) = 200;
        }
        pictures.push_back(std::move(p));
    }
    flicwriter::Mix mix;
    mix.type = type;
    if (type == flicwriter::kFli) {
        mix.changes = flicwriter::Changes::delta_fli;
        mix.palette_chunk = flicwriter::kColor64;
    }
    return flicwriter::make_animation(pictures, mix, speed);
}

class ScratchDir {
  public:
    ScratchDir() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "zoetix-bench-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

struct Play {
    std::vector<double> shown_us;
    double wall_s;
    double cpu_s;
};

// Plays the file once through the FLIC reader on the real clock.
Play play_once(const flicwriter::File& file) {
    ScratchDir dir;
    flicwriter::save(flicwriter::write_file(file), (dir.path() + "/A.FLC").c_str());
    auto backend = std::make_unique<RealTimeBackend>();
    RealTimeBackend* clock = backend.get();
    platform::Platform machine(std::move(backend), dir.path());
    platform::CurrentPlatform scope(machine);
    clock->open(machine);

    Machine m;
    Flic flic;
    machine_open(&m);
    flic_open(&flic, "A.FLC");
    const double cpu0 = cpu_seconds();
    const auto t0 = std::chrono::steady_clock::now();
    flic_play_once(&flic, &m);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = cpu_seconds() - cpu0;
    flic_close(&flic);
    machine_close(&m);
    return {clock->shown_us(), wall, cpu};
}

// 1,000 frames of one jiffy each: the period, the worst lateness against start + n/70 s, and
// how far the end of the play is from 1,000 jiffies.
void BM_ThousandJiffyFrames(benchmark::State& state) {
    const flicwriter::File file = dot_animation(1000, 320, 200, flicwriter::kFli, 1);
    const double period_us = 1e6 / 70;
    for (auto _ : state) {
        Play play = play_once(file);
        const auto& t = play.shown_us;
        if (t.size() != 1000) {
            state.SkipWithError("not every frame was shown");
            return;
        }
        double error_sum = 0, worst_late = 0;
        for (std::size_t k = 1; k < t.size(); ++k) {
            error_sum += std::abs((t[k] - t[k - 1]) - period_us);
            worst_late = std::max(worst_late, t[k] - (t[0] + k * period_us));
        }
        state.SetIterationTime(play.wall_s);
        state.counters["mean_period_error_us"] = error_sum / (t.size() - 1);
        state.counters["max_lateness_us"] = worst_late;
        state.counters["end_drift_us"] = play.wall_s * 1e6 - 1000 * period_us;
        state.counters["cpu_ms_per_s"] = 1000 * play.cpu_s / play.wall_s;
    }
}
BENCHMARK(BM_ThousandJiffyFrames)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// A 640x480 FLC at 25 frames a second, centred and clipped as the browser plays it.
void BM_LargeFlcProcessorTime(benchmark::State& state) {
    const flicwriter::File file = dot_animation(100, 640, 480, flicwriter::kFlc, 40);
    for (auto _ : state) {
        Play play = play_once(file);
        state.SetIterationTime(play.wall_s);
        state.counters["cpu_ms_per_s"] = 1000 * play.cpu_s / play.wall_s;
        state.counters["frames"] = static_cast<double>(play.shown_us.size());
    }
}
BENCHMARK(BM_LargeFlcProcessorTime)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace zoetix::bench
