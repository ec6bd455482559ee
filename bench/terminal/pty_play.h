// The plumbing that the benchmarks through a pseudo-terminal share: the tests' terminal driver
// started on a pty, the start-up queries answered as a terminal with sixel and kitty graphics
// answers them, and the driver's end with the time it took and its share of a core.

#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace pty_play {

using Clock = std::chrono::steady_clock;

struct Driver {
    pid_t pid = -1;   // -1 when it did not start
    int master = -1;  // the terminal's side of the pty
    Clock::time_point started;
};

// The terminal driver (TERMINAL_DRIVER) on a new pty of 80 by 25 cells of 10 by 20 pixels,
// as an xterm-256color with true colour outside tmux and screen, given args after its name.
// report_fd becomes its descriptor 3 and is closed here.
Driver start(const std::vector<std::string>& args, int report_fd);

// The queries of device attributes, kitty graphics and the cell size, each answered once as
// it arrives in what the terminal reads.
class QueryAnswers {
  public:
    void feed(int master, std::string_view bytes);

  private:
    std::string tail_;
};

struct Ended {
    bool ok = false;  // it exited with 0
    double user_seconds = 0, system_seconds = 0, wall_seconds = 0;
};

// Waits for the driver to end and closes the pty.
Ended wait(Driver& driver);

}  // namespace pty_play
