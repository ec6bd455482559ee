// A key that ends a play on a slow link: the tests' terminal driver plays frames of 40
// stripes at 70 a second through a pseudo-terminal whose reader takes 30 KB a second, and a
// key ends the play at a different moment in each run. Timed: from the key written to the
// terminal until the reader has the whole text screen (its clear, then the cursor's state,
// which ends a text screen drawn whole). Counters: the median and the largest time of the
// runs, in milliseconds.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "pty_play.h"

namespace {

using Clock = pty_play::Clock;

constexpr double kBytesPerSecond = 30000;
constexpr int kRuns = 7;

// Milliseconds from the key to the text screen; negative when the run went wrong.
double key_to_text_screen(const std::string& method, int key_after_ms) {
    int reports[2];
    if (pipe(reports) != 0) return -1;
    pty_play::Driver driver = pty_play::start({"actions", "--graphics=" + method, "3"}, reports[1]);
    if (driver.pid < 0) {
        ::close(reports[0]);
        return -1;
    }
    const int master = driver.master;
    fcntl(reports[0], F_SETFL, O_NONBLOCK);
    std::string out, said;
    char buf[65536];
    double credit = 0;
    Clock::time_point last = Clock::now(), key_at{}, play_at{};
    bool slow = false, keyed = false;
    double result = -1;
    pty_play::QueryAnswers queries;
    const Clock::time_point give_up = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < give_up) {
        const ssize_t r = ::read(reports[0], buf, sizeof buf);
        if (r > 0) said.append(buf, static_cast<std::size_t>(r));
        if (!slow && said.find("screen ") != std::string::npos) {
            (void)!::write(master, "k", 1);
            slow = true;
            play_at = Clock::now();
        }
        if (slow && !keyed && Clock::now() - play_at >= std::chrono::milliseconds(key_after_ms)) {
            (void)!::write(master, " ", 1);
            keyed = true;
            key_at = Clock::now();
            out.clear();
        }
        const Clock::time_point now = Clock::now();
        credit =
            std::min(credit + kBytesPerSecond * std::chrono::duration<double>(now - last).count(),
                     kBytesPerSecond / 50);
        last = now;
        std::size_t may = slow ? static_cast<std::size_t>(credit) : sizeof buf;
        if (may == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 2) <= 0) continue;
        const ssize_t n = ::read(master, buf, std::min(may, sizeof buf));
        if (n <= 0) break;
        if (slow) credit -= static_cast<double>(n);
        out.append(buf, static_cast<std::size_t>(n));
        // The start-up queries, answered as a terminal with sixel and kitty graphics does.
        if (!slow) queries.feed(master, std::string_view(buf, static_cast<std::size_t>(n)));
        if (keyed) {
            const std::size_t clear = out.find("\x1b[2J");
            if (clear != std::string::npos && out.find("\x1b[?25", clear) != std::string::npos) {
                result = std::chrono::duration<double, std::milli>(Clock::now() - key_at).count();
                break;
            }
        }
    }
    (void)!::write(master, "\x11", 1);
    // The rest as fast as it comes, so that the driver ends.
    for (pollfd p{master, POLLIN, 0};
         ::poll(&p, 1, 2000) > 0 && ::read(master, buf, sizeof buf) > 0;) {
    }
    kill(driver.pid, SIGKILL);
    pty_play::wait(driver);
    ::close(reports[0]);
    return result;
}

void BM_KeyEndsPlayAt30KBps(benchmark::State& state, const char* method) {
    std::vector<double> ms;
    for (auto _ : state) {
        ms.clear();
        for (int i = 0; i < kRuns; ++i) {
            const double t = key_to_text_screen(method, 700 + 173 * i);
            if (t < 0) {
                state.SkipWithError("the text screen did not come");
                return;
            }
            ms.push_back(t);
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
    state.counters["min_ms"] = ms.front();
}

BENCHMARK_CAPTURE(BM_KeyEndsPlayAt30KBps, sixel, "sixel")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_KeyEndsPlayAt30KBps, kitty, "kitty")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_KeyEndsPlayAt30KBps, blocks, "blocks")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
