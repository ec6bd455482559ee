#include "platform/terminal/tty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::tty_session {

namespace {

// Everything the handlers touch is plain data, written only with the signals blocked.
constexpr std::size_t kMaxSequence = 512;
struct State {
    int in_fd = -1;
    int out_fd = -1;
    termios saved{};
    termios raw{};
    char enter[kMaxSequence];
    std::size_t enter_size = 0;
    char leave[kMaxSequence];
    std::size_t leave_size = 0;
    char keyboard_on[kMaxSequence];
    std::size_t keyboard_on_size = 0;
    char keyboard_off[kMaxSequence];
    std::size_t keyboard_off_size = 0;
    int wake_read = -1;
    int wake_write = -1;
};

State g_state;
volatile sig_atomic_t g_held = 0;
volatile sig_atomic_t g_writing = 0;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_resumed = 0;
volatile sig_atomic_t g_suspending = 0;
// A continue came while the terminal was being given back, before the stop.
volatile sig_atomic_t g_continued_early = 0;
volatile sig_atomic_t g_takeovers = 0;

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kOtherSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};
// Signals the program has no use for whose default ends the process: the terminal is given
// back and the process ends by the same signal, so that its status tells what happened.
constexpr int kFatalSignals[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                                 SIGPROF, SIGXCPU, SIGXFSZ, SIGPIPE};
// A crash: what can be given back is, and the process dies by the signal, through whatever
// handled it before (the default, or a sanitizer's report).
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction g_previous_end[std::size(kEndSignals)];
struct sigaction g_previous_other[std::size(kOtherSignals)];
struct sigaction g_previous_fatal[std::size(kFatalSignals)];
struct sigaction g_previous_crash[std::size(kCrashSignals)];
// A stack that overflowed leaves none to handle the crash on: the handlers have their own.
alignas(16) char g_crash_stack[64 * 1024];
bool g_crash_stack_ours = false;

void copy_sequence(char* dst, std::size_t& dst_size, const std::string& src) {
    dst_size = src.size() < kMaxSequence ? src.size() : kMaxSequence;
    std::memcpy(dst, src.data(), dst_size);
}

void wake() {
    char b = 1;
    if (g_state.wake_write >= 0) (void)!::write(g_state.wake_write, &b, 1);
}

// Async-signal-safe: write and tcsetattr only.
void give_back() {
    if (g_writing) write_all(g_state.out_fd, "\x1b\\", 2);  // ends a picture cut off
    write_all(g_state.out_fd, g_state.keyboard_off, g_state.keyboard_off_size);
    write_all(g_state.out_fd, g_state.leave, g_state.leave_size);
    tcsetattr(g_state.in_fd, TCSANOW, &g_state.saved);
}

// given_back: the terminal was given back before the stop. Otherwise the keyboard mode is
// still on the terminal's stack of modes: it is popped before it is pushed again, so that
// however often the process is stopped and continued, one pop gives the mode back.
void take_again(bool given_back) {
    tcsetattr(g_state.in_fd, TCSANOW, &g_state.raw);
    if (!given_back) write_all(g_state.out_fd, g_state.keyboard_off, g_state.keyboard_off_size);
    write_all(g_state.out_fd, g_state.enter, g_state.enter_size);
    write_all(g_state.out_fd, g_state.keyboard_on, g_state.keyboard_on_size);
    g_resumed = 1;
    // What was being written is cut off (the ESC of enter ends a picture's string): it is
    // never written on.
    g_takeovers = g_takeovers + 1;
    wake();
}

void on_end_signal(int sig) {
    if (g_held) give_back();
    _exit(128 + sig);
}

void on_other_signal(int sig) {
    const int saved_errno = errno;
    if (sig == SIGWINCH) {
        g_resized = 1;
        wake();
    } else if (sig == SIGTSTP) {
        // Giving the terminal back can take a while (a terminal that reads nothing holds the
        // writes up), and a shell that saw the rest of the job stop may continue it meanwhile:
        // that continue comes before the stop, and stopping after it would wait for ever.
        g_suspending = 1;
        g_continued_early = 0;
        if (g_held) give_back();
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        struct sigaction ours {};
        sigaction(SIGTSTP, &dfl, &ours);
        sigset_t unblock;
        sigemptyset(&unblock);
        sigaddset(&unblock, SIGTSTP);
        sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
        if (!g_continued_early) raise(SIGTSTP);  // stops here until SIGCONT
        sigprocmask(SIG_BLOCK, &unblock, nullptr);
        sigaction(SIGTSTP, &ours, nullptr);
        g_suspending = 0;
        if (g_held) take_again(true);
    } else if (sig == SIGCONT) {
        if (g_suspending) {
            g_continued_early = 1;
        } else if (g_held) {
            // Stopped by something else than our own suspend: the shell may have changed the
            // settings and drawn over the screen meanwhile.
            take_again(false);
        }
    }
    errno = saved_errno;
}

void on_fatal_signal(int sig) {
    if (g_held) give_back();
    g_held = 0;
    // Raised again with the default action, it ends the process as it would have; the signal
    // is blocked in its handler, so it is delivered as soon as it is let through.
    signal(sig, SIG_DFL);
    raise(sig);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, sig);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
}

void on_crash_signal(int sig, siginfo_t* info, void*) {
    if (g_held) give_back();
    g_held = 0;
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
        if (kCrashSignals[i] != sig) continue;
        struct sigaction before = g_previous_crash[i];
        if (before.sa_handler == SIG_IGN) before.sa_handler = SIG_DFL;
        sigaction(sig, &before, nullptr);
    }
    // A fault comes again when the handler returns, as its instruction runs again, and goes
    // where it went before; a signal sent (kill, abort) is sent again, delivered on return.
    if (info == nullptr || info->si_code <= 0) raise(sig);
}

// Each handler holds off the others that give the terminal back or take it again.
void install(int sig, struct sigaction& sa, struct sigaction* previous) {
    sigemptyset(&sa.sa_mask);
    for (int s : kEndSignals) sigaddset(&sa.sa_mask, s);
    for (int s : kOtherSignals) {
        if (s != SIGCONT) sigaddset(&sa.sa_mask, s);
    }
    for (int s : kFatalSignals) sigaddset(&sa.sa_mask, s);
    for (int s : kCrashSignals) sigaddset(&sa.sa_mask, s);
    sa.sa_flags |= SA_RESTART;
    sigaction(sig, &sa, previous);
}

void install(int sig, void (*handler)(int), struct sigaction* previous) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    install(sig, sa, previous);
}

void install_crash(int sig, struct sigaction* previous) {
    struct sigaction sa {};
    sa.sa_sigaction = on_crash_signal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    install(sig, sa, previous);
}

class BlockSignals {
  public:
    BlockSignals() {
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, &previous_);
    }
    ~BlockSignals() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

  private:
    sigset_t previous_;
};

}  // namespace

void write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) return;  // the terminal is gone
            // Non-blocking (the flag is shared by everyone who has the terminal open):
            // wait until it takes more. A terminal that hangs up meanwhile fails the write.
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, -1) < 0 && errno != EINTR) return;
            continue;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

bool take(int in_fd, int out_fd, const std::string& enter, const std::string& leave) {
    if (g_held) return true;
    termios saved{};
    if (tcgetattr(in_fd, &saved) != 0) return false;
    termios raw = saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP |
                                          INPCK | PARMRK | BRKINT);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    raw.c_lflag |= ISIG;
    // Nothing written is translated (the program writes CR LF itself where it means both):
    // the kernel then passes a picture on without looking at each byte.
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;

    int pipe_fds[2];
    if (g_state.wake_read < 0) {
        if (pipe2(pipe_fds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    }
    {
        BlockSignals block;
        if (g_state.wake_read < 0) {
            g_state.wake_read = pipe_fds[0];
            g_state.wake_write = pipe_fds[1];
        }
        g_state.in_fd = in_fd;
        g_state.out_fd = out_fd;
        g_state.saved = saved;
        g_state.raw = raw;
        copy_sequence(g_state.enter, g_state.enter_size, enter);
        copy_sequence(g_state.leave, g_state.leave_size, leave);
        g_state.keyboard_on_size = 0;
        g_state.keyboard_off_size = 0;
        g_resized = 0;
        g_resumed = 0;
        for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
            install(kEndSignals[i], on_end_signal, &g_previous_end[i]);
            // A signal the program was started ignoring (a background job without job
            // control) stays ignored.
            if (g_previous_end[i].sa_handler == SIG_IGN) {
                sigaction(kEndSignals[i], &g_previous_end[i], nullptr);
            }
        }
        for (std::size_t i = 0; i < std::size(kOtherSignals); ++i) {
            install(kOtherSignals[i], on_other_signal, &g_previous_other[i]);
        }
        for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
            install(kFatalSignals[i], on_fatal_signal, &g_previous_fatal[i]);
            // Only where the default would end the process: one ignored (SIGPIPE, often) or
            // handled by someone else stays as it was.
            if (g_previous_fatal[i].sa_handler != SIG_DFL) {
                sigaction(kFatalSignals[i], &g_previous_fatal[i], nullptr);
            }
        }
        // One set up already (a sanitizer's) is kept.
        stack_t current{};
        if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
            stack_t ours{};
            ours.ss_sp = g_crash_stack;
            ours.ss_size = sizeof g_crash_stack;
            g_crash_stack_ours = sigaltstack(&ours, nullptr) == 0;
        }
        for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
            install_crash(kCrashSignals[i], &g_previous_crash[i]);
        }
        tcsetattr(in_fd, TCSANOW, &raw);
        g_held = 1;
    }
    write_all(out_fd, enter.data(), enter.size());
    return true;
}

void set_leave(const std::string& leave) {
    BlockSignals block;
    copy_sequence(g_state.leave, g_state.leave_size, leave);
}

void set_keyboard_mode(const std::string& on, const std::string& off) {
    BlockSignals block;
    if (!g_held) return;
    copy_sequence(g_state.keyboard_on, g_state.keyboard_on_size, on);
    copy_sequence(g_state.keyboard_off, g_state.keyboard_off_size, off);
    write_all(g_state.out_fd, g_state.keyboard_on, g_state.keyboard_on_size);
}

SignalKeys signal_keys() {
    SignalKeys keys;
    // The raw keyboard keeps ISIG: the characters are the driver's signal keys.
    const termios& t = g_state.raw;
    if (!g_held) return keys;
    auto key = [](cc_t c) { return c == _POSIX_VDISABLE ? -1 : static_cast<int>(c); };
    keys.interrupt = key(t.c_cc[VINTR]);
    keys.quit = key(t.c_cc[VQUIT]);
    keys.suspend = key(t.c_cc[VSUSP]);
    return keys;
}

void raise_from_terminal(int sig) {
    const pid_t group = g_held ? tcgetpgrp(g_state.in_fd) : -1;
    if (group > 0 && kill(-group, sig) == 0) return;
    raise(sig);
}

void release() {
    BlockSignals block;
    if (!g_held) return;
    g_held = 0;
    write_all(g_state.out_fd, g_state.keyboard_off, g_state.keyboard_off_size);
    write_all(g_state.out_fd, g_state.leave, g_state.leave_size);
    tcsetattr(g_state.in_fd, TCSADRAIN, &g_state.saved);
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
        sigaction(kEndSignals[i], &g_previous_end[i], nullptr);
    }
    for (std::size_t i = 0; i < std::size(kOtherSignals); ++i) {
        sigaction(kOtherSignals[i], &g_previous_other[i], nullptr);
    }
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
        sigaction(kFatalSignals[i], &g_previous_fatal[i], nullptr);
    }
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
        sigaction(kCrashSignals[i], &g_previous_crash[i], nullptr);
    }
    if (g_crash_stack_ours) {
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        g_crash_stack_ours = false;
    }
}

bool held() {
    return g_held != 0;
}

int wake_fd() {
    return g_state.wake_read;
}

Events take_events() {
    char buf[64];
    while (g_state.wake_read >= 0 && ::read(g_state.wake_read, buf, sizeof buf) > 0) {
    }
    Events e;
    BlockSignals block;
    e.resized = g_resized;
    e.resumed = g_resumed;
    g_resized = 0;
    g_resumed = 0;
    return e;
}

void set_writing(bool writing) {
    g_writing = writing ? 1 : 0;
}

unsigned long takeovers() {
    return static_cast<unsigned long>(g_takeovers);
}

long write_unless_taken_over(int fd, const char* data, std::size_t size, unsigned long seen) {
    BlockSignals block;
    if (static_cast<unsigned long>(g_takeovers) != seen) {
        errno = ECANCELED;
        return -1;
    }
    return static_cast<long>(::write(fd, data, size));
}

}  // namespace platform::tty_session
