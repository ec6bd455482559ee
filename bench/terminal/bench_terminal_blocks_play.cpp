// Colour blocks end to end, through a pseudo-terminal that reads at once: the tests'
// terminal driver plays at 70 frames a second, on three contents: a box moving over a
// background of 64 colours, the same box still with its colour changing in every frame (a
// palette chunk in every frame), and every pixel new in every frame (as a busy line delta
// makes it, every cell changing: noise). Counters: the bytes a frame, and the share of a
// core the program takes (its user and system time over the play's time), and that share
// split into the program's own work and the kernel's on its behalf (writing to the pty).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "pty_play.h"

namespace {

constexpr int kFrames = 210;  // as the driver's busy play has

struct Run {
    std::size_t bytes = 0;
    double user_seconds = 0, system_seconds = 0, wall_seconds = 0;
    bool ok = false;
};

Run play(const std::string& content) {
    Run run;
    pty_play::Driver driver = pty_play::start(
        {"busy", "--graphics=blocks", "--content=" + content, "3"}, open("/dev/null", O_WRONLY));
    if (driver.pid < 0) return run;
    char buf[65536];
    pty_play::QueryAnswers queries;
    for (;;) {
        pollfd p{driver.master, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) break;
        const ssize_t n = ::read(driver.master, buf, sizeof buf);
        if (n <= 0) break;
        run.bytes += static_cast<std::size_t>(n);
        queries.feed(driver.master, std::string_view(buf, static_cast<std::size_t>(n)));
    }
    const pty_play::Ended ended = pty_play::wait(driver);
    run.wall_seconds = ended.wall_seconds;
    run.user_seconds = ended.user_seconds;
    run.system_seconds = ended.system_seconds;
    run.ok = ended.ok;
    return run;
}

void BM_BlocksThroughPty(benchmark::State& state, const char* content) {
    Run run;
    for (auto _ : state) run = play(content);
    if (!run.ok) state.SkipWithError("the driver did not play to its end");
    state.counters["bytes_per_frame"] = static_cast<double>(run.bytes) / kFrames;
    state.counters["core_percent"] =
        100.0 * (run.user_seconds + run.system_seconds) / run.wall_seconds;
    state.counters["user_percent"] = 100.0 * run.user_seconds / run.wall_seconds;
    state.counters["system_percent"] = 100.0 * run.system_seconds / run.wall_seconds;
}

BENCHMARK_CAPTURE(BM_BlocksThroughPty, moving_box, "box")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_BlocksThroughPty, palette_every_frame, "palette")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_BlocksThroughPty, noise, "noise")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
