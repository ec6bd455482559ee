#pragma once
// A program run by a test: its standard output read line by line with a time-out, its exit
// status waited for with a time-out, and killed if the test ends first.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace zoetix::testing {

class ChildProcess {
  public:
    // Runs argv[0] (searched in PATH) with the environment of this process plus extra_env
    // ("NAME=value"); standard error goes to the file stderr_path when it is not empty.
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env,
                 const std::string& stderr_path = "");
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // The next line of standard output, without its line end; nullopt at time-out or end.
    std::optional<std::string> read_line(std::chrono::milliseconds timeout);
    // The exit status (128 + signal for a signal); nullopt if it is still running at time-out.
    std::optional<int> wait(std::chrono::milliseconds timeout);

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffered_;
    std::optional<int> status_;
};

// Runs a command to its end (at most timeout) and gives its exit status, or nullopt.
std::optional<int> run_command(const std::vector<std::string>& argv,
                               const std::vector<std::string>& extra_env,
                               std::chrono::milliseconds timeout);

}  // namespace zoetix::testing
