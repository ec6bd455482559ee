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
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 210;  // as the driver's busy play has

struct Run {
    std::size_t bytes = 0;
    double user_seconds = 0, system_seconds = 0, wall_seconds = 0;
    bool ok = false;
};

Run play(const std::string& content) {
    Run run;
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    ws.ws_xpixel = 800;
    ws.ws_ypixel = 500;
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        ::close(master);
        const int report = open("/dev/null", O_WRONLY);
        dup2(report, 3);
        setenv("TERM", "xterm-256color", 1);
        setenv("COLORTERM", "truecolor", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        unsetenv("TMUX");
        unsetenv("STY");
        std::string option = "--content=" + content;
        std::vector<char*> argv = {const_cast<char*>(TERMINAL_DRIVER),
                                   const_cast<char*>("busy"),
                                   const_cast<char*>("--graphics=blocks"),
                                   option.data(),
                                   const_cast<char*>("3"),
                                   nullptr};
        execv(argv[0], argv.data());
        _exit(127);
    }
    ::close(slave);
    std::string tail;
    char buf[65536];
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) break;
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) break;
        run.bytes += static_cast<std::size_t>(n);
        // The queries: device attributes, kitty graphics, the cell size.
        tail.append(buf, static_cast<std::size_t>(n));
        std::string answers;
        if (tail.find("a=q") != std::string::npos) answers += "\x1b_Gi=31;OK\x1b\\";
        if (tail.find("\x1b[16t") != std::string::npos) answers += "\x1b[6;20;10t";
        if (tail.find("\x1b[c") != std::string::npos) answers += "\x1b[?62;4;22c";
        if (!answers.empty()) {
            (void)!::write(master, answers.data(), answers.size());
            tail.clear();
        }
        if (tail.size() > 64) tail.erase(0, tail.size() - 64);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    ::close(master);
    run.wall_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    run.user_seconds = seconds(usage.ru_utime);
    run.system_seconds = seconds(usage.ru_stime);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
