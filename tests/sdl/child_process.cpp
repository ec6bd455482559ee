/*
 * Starts a program with its standard output on a pipe, reads that output line by line and collects
 * the exit status, both within time limits. The constructor spawns, read_line keeps unread output
 * in buffered_, and wait stores the result in status_, which tells the destructor whether the
 * process still has to be killed and reaped.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace zoetix::testing {

namespace {
using Clock = std::chrono::steady_clock;

// A death by signal is reported as the shell does it: signal 9 gives 137.
int decode(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}
}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& extra_env,
                           const std::string& stderr_path) {
    int fds[2];
    // O_CLOEXEC closes both pipe ends in the child at exec; the copy made on descriptor 1 does not
    // carry the flag and stays open.
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!stderr_path.empty()) {
        posix_spawn_file_actions_addopen(&actions, 2, stderr_path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    for (const auto& e : extra_env) {
        // The name keeps its '=', so A=1 replaces A=0 but leaves AB=2 alone.
        std::string name = e.substr(0, e.find('=') + 1);
        std::erase_if(env, [&](const std::string& s) { return s.rfind(name, 0) == 0; });
        env.push_back(e);
    }
    // These pointers refer to strings in argv and env, so env must be complete before they are
    // taken.
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0) pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this write end open, reading would never reach end of file after the
    // child exits.
    close(fds[1]);
    out_ = fds[0];
}

ChildProcess::~ChildProcess() {
    // Once status_ is set the process is reaped and its id may belong to another, so it must not
    // be signalled.
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
}

std::optional<std::string> ChildProcess::read_line(std::chrono::milliseconds timeout) {
    auto end = Clock::now() + timeout;
    for (;;) {
        if (auto nl = buffered_.find('\n'); nl != std::string::npos) {
            std::string line = buffered_.substr(0, nl);
            buffered_.erase(0, nl + 1);
            return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0 || out_ < 0) return std::nullopt;
        pollfd p{out_, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the deadline check, which decides whether
        // to give up.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char chunk[512];
        ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n <= 0) return std::nullopt;
        buffered_.append(chunk, static_cast<std::size_t>(n));
    }
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
    if (status_ || pid_ <= 0) return status_;
    auto end = Clock::now() + timeout;
    for (;;) {
        int raw = 0;
        // WNOHANG returns at once, so the deadline can be kept; even a zero timeout checks the
        // child once.
        if (waitpid(pid_, &raw, WNOHANG) == pid_) {
            status_ = decode(raw);
            return status_;
        }
        if (Clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::optional<int> run_command(const std::vector<std::string>& argv,
                               const std::vector<std::string>& extra_env,
                               std::chrono::milliseconds timeout) {
    ChildProcess child(argv, extra_env, "/dev/null");
    if (!child.started()) return std::nullopt;
    // On a timeout this returns nullopt, as for a failed start, and child's destructor then kills
    // the process.
    return child.wait(timeout);
}

}  // namespace zoetix::testing
