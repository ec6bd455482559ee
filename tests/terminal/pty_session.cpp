/*
 * Runs a program on a pseudo-terminal as the foreground job of a small forked shell process, and
 * plays the terminal at the other end. The shell writes the job's start, stops and end as text
 * lines into a status pipe, and the program can write lines of its own into a report pipe. pump()
 * reads the terminal and both pipes, feeds the output to the fake terminal and sends back its
 * answers. The waiting methods call pump() until their condition holds or time runs out, so
 * between calls nothing is read and a busy program may block on a full terminal.
 */
#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace term_test {

namespace {

// Goes on after a short write or an interruption. Any other error drops the rest without a word to
// the caller.
void write_all(int fd, const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// The forked child's whole life: it starts the job, then turns each change waitpid() reports into
// a line, "P pid", "S" or "X code signal". It leaves through _exit() and so never runs the test
// process's cleanup.
[[noreturn]] void run_shell(int slave, int status_w, int report_w,
                            const std::vector<std::string>& args, const SessionOptions& o) {
    // Only a session leader without a controlling terminal can take one, so setsid() must come
    // before TIOCSCTTY.
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    // The shell must outlive a hangup to report the end; the job inherits the choice.
    if (o.ignore_hangup) signal(SIGHUP, SIG_IGN);
    pid_t job = fork();
    if (job == 0) {
        // Done here and again in the shell, so that the group exists whichever of the two runs
        // first.
        setpgid(0, 0);
        const rlimit no_core{0, 0};  // a program ended by SIGABRT leaves no core file behind
        setrlimit(RLIMIT_CORE, &no_core);
        // The job is still in a background group, and tcsetpgrp() from there would stop it with
        // SIGTTOU. The default is put back because an ignored signal stays ignored across execv().
        signal(SIGTTOU, SIG_IGN);
        tcsetpgrp(slave, getpid());
        signal(SIGTTOU, SIG_DFL);
        for (int sig : o.ignored_signals) signal(sig, SIG_IGN);
        dup2(slave, 0);
        dup2(slave, 1);
        // Otherwise stderr stays the one inherited from the test process.
        if (o.stderr_on_terminal) dup2(slave, 2);
        if (slave > 2) ::close(slave);
        ::close(status_w);
        setenv("LC_ALL", o.locale.c_str(), 1);
        unsetenv("TMUX");  // the tests' own multiplexer, if any, is not the fake terminal's
        unsetenv("STY");
        // Applied last, so a case can override the locale or set TMUX and STY again. An empty
        // value removes the variable.
        for (const auto& [k, v] : o.env) {
            if (v.empty()) {
                unsetenv(k.c_str());
            } else {
                setenv(k.c_str(), v.c_str(), 1);
            }
        }
        std::vector<std::string> a = args;
        // The program learns the pipe's descriptor number from its last argument; the descriptor
        // stays open across execv().
        if (o.report_argument) a.push_back(std::to_string(report_w));
        // These pointers lead into the strings of a, which must not change from here to execv().
        std::vector<char*> argv;
        for (auto& s : a) argv.push_back(s.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv() failed; the shell then reports "X 127 0".
        _exit(127);
    }
    setpgid(job, job);
    ::close(report_w);
    write_all(status_w, "P " + std::to_string(job) + "\n");
    for (;;) {
        int st = 0;
        // WUNTRACED makes a stopped job return here too, not just an ended one.
        pid_t r = waitpid(job, &st, WUNTRACED);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) _exit(1);
        if (WIFSTOPPED(st)) {
            write_all(status_w, "S\n");
        } else {
            // An exit with 3 gives "X 3 0"; an end by SIGKILL, signal 9, gives "X 137 9".
            int code = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            int sig = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
            write_all(status_w, "X " + std::to_string(code) + " " + std::to_string(sig) + "\n");
            _exit(0);
        }
    }
}

}  // namespace

bool same_settings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// Returns only once the job's process id is known, since the destructor needs it to kill the job.
// Throws if that takes longer than kTimeout.
PtySession::PtySession(std::vector<std::string> args, const SessionOptions& o)
    : term_(o.cols, o.rows, o.answers) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(o.cols);
    ws.ws_row = static_cast<unsigned short>(o.rows);
    ws.ws_xpixel = static_cast<unsigned short>(o.pixel_width);
    ws.ws_ypixel = static_cast<unsigned short>(o.pixel_height);
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) {
        throw std::runtime_error("openpty failed");
    }
    // Taken before the fork, so no program can have changed the settings yet.
    tcgetattr(slave_, &original_);
    int report[2], status[2];
    if (pipe(report) != 0 || pipe(status) != 0) throw std::runtime_error("pipe failed");
    shell_ = fork();
    if (shell_ == 0) {
        ::close(master_);
        ::close(report[0]);
        ::close(status[0]);
        run_shell(slave_, status[1], report[1], args, o);
    }
    ::close(report[1]);
    ::close(status[1]);
    report_ = report[0];
    status_ = status[0];
    // pump() reads each descriptor until a read fails, which would hang on a blocking one.
    fcntl(master_, F_SETFL, O_NONBLOCK);
    fcntl(report_, F_SETFL, O_NONBLOCK);
    fcntl(status_, F_SETFL, O_NONBLOCK);
    // The shell tells the job's process id first.
    auto deadline = std::chrono::steady_clock::now() + kTimeout;
    while (pid_ < 0 && std::chrono::steady_clock::now() < deadline) {
        pump(50);
        for (auto& line : status_lines_) {
            if (line.rfind("P ", 0) == 0) pid_ = std::stoi(line.substr(2));
        }
    }
    if (pid_ < 0) throw std::runtime_error("the job did not start");
}

// A job still running is killed, and its end awaited through pump(), which needs the descriptors;
// they are closed last. The shell exits after reporting the end, so waitpid() can then collect it.
PtySession::~PtySession() {
    if (!exit_status_) {
        kill(pid_, SIGKILL);
        kill(pid_, SIGCONT);
        wait_exit(std::chrono::milliseconds(5000));
    }
    waitpid(shell_, nullptr, 0);
    ::close(master_);
    ::close(slave_);
    ::close(report_);
    ::close(status_);
}

termios PtySession::settings() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
}

// True only if all bytes were written. False may come after a part of them has gone out.
bool PtySession::send(const std::string& bytes, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::size_t done = 0;
    while (done < bytes.size() && master_ >= 0) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            // The program's input is full: show what it writes meanwhile, so that it goes on.
            pump(0);
            if (exit_status_) return false;
            pollfd p{master_, POLLOUT, 0};
            ::poll(&p, 1, 5);
        } else if (n < 0 && errno != EINTR) {
            return false;
        }
    }
    return done == bytes.size();
}

std::size_t PtySession::unread_input() const {
    int n = 0;
    return ioctl(slave_, FIONREAD, &n) == 0 && n > 0 ? static_cast<std::size_t>(n) : 0;
}

void PtySession::resize(int cols, int rows, int pixel_width, int pixel_height) {
    term_.resize(cols, rows);
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_xpixel = static_cast<unsigned short>(pixel_width);
    ws.ws_ypixel = static_cast<unsigned short>(pixel_height);
    ioctl(master_, TIOCSWINSZ, &ws);  // the kernel sends SIGWINCH to the foreground job
}

// With master_ at -1, send() gives up at once and poll() passes over the entry, while both pipes
// can still be read.
void PtySession::hang_up() {
    ::close(master_);
    master_ = -1;
}

void PtySession::set_non_blocking() {
    // The flag belongs to the open file description, which the job's stdin and stdout share with
    // slave_ through fork() and dup2(), so the program's reads and writes become non-blocking too.
    fcntl(slave_, F_SETFL, fcntl(slave_, F_GETFL) | O_NONBLOCK);
}

std::size_t PtySession::unread() const {
    int n = 0;
    return ioctl(master_, FIONREAD, &n) == 0 && n > 0 ? static_cast<std::size_t>(n) : 0;
}

// Writes until the terminal takes no more and returns how many bytes went in, 0 if it could not be
// opened. No pump() may run meanwhile, or there would be room again.
std::size_t PtySession::fill_output(char byte) {
    // A descriptor of its own: the flag does not reach the program's.
    const int fd = ::open(ptsname(master_), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return 0;
    std::size_t n = 0;
    while (::write(fd, &byte, 1) == 1) ++n;
    ::close(fd);
    return n;
}

void PtySession::set_read_rate(std::size_t bytes_per_second) {
    read_rate_ = bytes_per_second;
    read_credit_ = 0;
    credit_time_ = std::chrono::steady_clock::now();
}

// How many bytes the rate allows by now; a rate of 0 means no limit. At 10000 bytes a second, 10
// ms add 100 bytes of credit, and the cap is 10000 / 50 = 200.
std::size_t PtySession::readable_now() {
    if (read_rate_ == 0) return SIZE_MAX;
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - credit_time_).count();
    credit_time_ = now;
    // What was not taken while nothing came is not saved up beyond a short burst.
    read_credit_ = std::min(read_credit_ + seconds * static_cast<double>(read_rate_),
                            static_cast<double>(read_rate_) / 50);
    // Rounded down only for the caller; the fraction stays in read_credit_ for the next call.
    return static_cast<std::size_t>(read_credit_);
}

// One round of reading, waiting at most ms for something to come. Returns whether any bytes were
// read.
bool PtySession::pump(int ms) {
    std::size_t allowed = readable_now();
    // Without credit the terminal is left out with -1; its waiting output would otherwise end
    // poll() at once, again and again.
    pollfd fds[3] = {
        {allowed > 0 ? master_ : -1, POLLIN, 0}, {report_, POLLIN, 0}, {status_, POLLIN, 0}};
    // A short wait, so that new credit is noticed soon.
    if (allowed == 0) ms = std::min(ms, 2);
    if (::poll(fds, 3, ms) <= 0) return false;
    char buf[65536];
    bool any = false;
    while (allowed > 0) {
        ssize_t n = ::read(master_, buf, std::min(sizeof buf, allowed));
        if (n <= 0) break;
        any = true;
        // Without a limit allowed stays at SIZE_MAX, and the loop ends when a read brings nothing.
        if (read_rate_ != 0) {
            read_credit_ -= static_cast<double>(n);
            allowed -= static_cast<std::size_t>(n);
        }
        std::string chunk(buf, static_cast<std::size_t>(n));
        output_ += chunk;
        term_.feed(chunk);
    }
    std::string answers = term_.take_answers();
    if (!answers.empty()) send(answers);
    auto drain = [&](int fd, std::string& into) {
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) break;
            any = true;
            into.append(buf, static_cast<std::size_t>(n));
        }
    };
    drain(report_, report_buf_);
    drain(status_, status_buf_);
    std::size_t nl;
    // Takes complete lines only; a part of a line stays in the buffer until its rest arrives.
    while ((nl = status_buf_.find('\n')) != std::string::npos) {
        std::string line = status_buf_.substr(0, nl);
        status_buf_.erase(0, nl + 1);
        if (line.rfind("X ", 0) == 0) {
            // For "X 137 9" stoi() stops at the space and gives 137; the text after the last space
            // gives 9.
            exit_status_ = std::stoi(line.substr(2));
            end_signal_ = std::stoi(line.substr(line.rfind(' ') + 1));
        }
        status_lines_.push_back(line);
    }
    return any;
}

// The buffer is looked at before the clock, so a line already read is returned even with a timeout
// of 0.
std::optional<std::string> PtySession::report_line(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::size_t nl = report_buf_.find('\n');
        if (nl != std::string::npos) {
            std::string line = report_buf_.substr(0, nl);
            report_buf_.erase(0, nl + 1);
            return line;
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        pump(20);
    }
}

bool PtySession::show_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        pump(20);
    }
    return true;
}

bool PtySession::wait_stopped(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        for (auto it = status_lines_.begin(); it != status_lines_.end(); ++it) {
            if (*it == "S") {
                // Each stop is used up by one call, so a second stop needs a second "S".
                status_lines_.erase(it);
                return true;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        pump(20);
    }
}

// Gives nullopt if the job is still running at the deadline. The status stays stored, so later
// calls return it again.
std::optional<int> PtySession::wait_exit(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!exit_status_ && std::chrono::steady_clock::now() < deadline) pump(20);
    if (exit_status_) pump(50);  // what was written just before the end
    return exit_status_;
}

}  // namespace term_test
