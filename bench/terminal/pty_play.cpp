/*
 * Runs the driver as a child on a new pseudo-terminal and measures it until it ends. The Driver
 * that start returns carries the pid, the master and the start time to wait, which reaps the child
 * and closes the master; in between, the caller reads the master and may pass the bytes to feed. A
 * Driver with pid -1 must not reach wait, as wait4 would then take any child.
 */
#include "pty_play.h"

#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace pty_play {

Driver start(const std::vector<std::string>& args, int report_fd) {
    Driver driver;
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    ws.ws_xpixel = 800;
    ws.ws_ypixel = 500;
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
        ::close(report_fd);
        return driver;
    }
    driver.started = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // TIOCSCTTY works only for a session leader without a controlling terminal, which setsid
        // makes of the child.
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        ::close(master);  // before the report takes 3, which master may be
        if (report_fd != 3) dup2(report_fd, 3);
        setenv("TERM", "xterm-256color", 1);
        setenv("COLORTERM", "truecolor", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        unsetenv("TMUX");
        unsetenv("STY");
        std::vector<std::string> copies = args;
        std::vector<char*> argv = {const_cast<char*>(TERMINAL_DRIVER)};
        for (std::string& arg : copies) argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv fails; _exit skips the exit handlers and stdio buffers copied from
        // the parent.
        _exit(127);
    }
    ::close(slave);
    ::close(report_fd);
    if (pid < 0) {
        ::close(master);
        return driver;
    }
    driver.pid = pid;
    driver.master = master;
    return driver;
}

void QueryAnswers::feed(int master, std::string_view bytes) {
    // A query may be split between reads: "\x1b[1" and then "6t" match once joined.
    tail_.append(bytes);
    std::string answers;
    if (tail_.find("a=q") != std::string::npos) answers += "\x1b_Gi=31;OK\x1b\\";
    if (tail_.find("\x1b[16t") != std::string::npos) answers += "\x1b[6;20;10t";
    if (tail_.find("\x1b[c") != std::string::npos) answers += "\x1b[?62;4;22c";
    if (!answers.empty()) {
        (void)!::write(master, answers.data(), answers.size());
        tail_.clear();
    }
    if (tail_.size() > 64) tail_.erase(0, tail_.size() - 64);
}

Ended wait(Driver& driver) {
    Ended ended;
    int status = 0;
    rusage usage{};
    wait4(driver.pid, &status, 0, &usage);
    ::close(driver.master);
    driver.master = -1;
    ended.wall_seconds = std::chrono::duration<double>(Clock::now() - driver.started).count();
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    ended.user_seconds = seconds(usage.ru_utime);
    ended.system_seconds = seconds(usage.ru_stime);
    // A driver ended by a signal, SIGKILL included, is not ok.
    ended.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return ended;
}

}  // namespace pty_play
