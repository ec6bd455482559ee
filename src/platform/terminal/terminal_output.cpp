#include "platform/terminal/terminal_output.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/terminal/tty_session.h"

namespace platform {

namespace {

// Through the shared, blocking description a write is kept short, so that it waits for the
// terminal no longer than this many bytes take.
constexpr std::size_t kBlockingChunk = 512;

// Where the terminal stopped reading is not known once the kernel's bytes are dropped: CAN
// breaks off any escape sequence or string (a sixel image among them) in the terminals of
// the VT family, and ST ends a string where CAN is taken as part of it.
constexpr const char* kEndCutSequence = "\x18\x1b\\";

int open_own_description(int fd) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    int own = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (own < 0) {
        const char* name = ttyname(fd);
        if (name != nullptr) own = ::open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    if (own >= 0 && isatty(own) != 1) {
        ::close(own);
        own = -1;
    }
    return own;
}

}  // namespace

TerminalOutput::TerminalOutput(int fd) : fd_(fd), own_fd_(open_own_description(fd)) {}

TerminalOutput::~TerminalOutput() {
    if (own_fd_ >= 0) ::close(own_fd_);
}

void TerminalOutput::send(const std::string& bytes) {
    if (bytes.empty()) return;
    if (!busy()) {
        queue_.clear();
        done_ = 0;
        takeovers_ = tty_session::takeovers();
    }
    queue_ += bytes;
    tty_session::set_writing(true);
    flush_some();
}

bool TerminalOutput::flush_some() {
    while (busy()) {
        std::size_t size = queue_.size() - done_;
        if (own_fd_ < 0) {
            pollfd p{fd_, POLLOUT, 0};
            if (::poll(&p, 1, 0) <= 0) return false;
            if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) break;  // the terminal is gone
            if (!(p.revents & POLLOUT)) return false;
            size = std::min(size, kBlockingChunk);
        }
        const ssize_t n =
            tty_session::write_unless_taken_over(fd(), queue_.data() + done_, size, takeovers_);
        if (n > 0) {
            done_ += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return false;
        } else {
            drop();  // taken over meanwhile, or the terminal is gone
        }
    }
    drop();
    return true;
}

void TerminalOutput::drain() {
    while (!flush_some()) {
        pollfd p{fd(), POLLOUT, 0};
        const int r = ::poll(&p, 1, -1);
        if ((r < 0 && errno != EINTR) || (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)))) {
            drop();
            return;
        }
    }
}

void TerminalOutput::abandon() {
    drop();
    tcflush(fd(), TCOFLUSH);
    send(kEndCutSequence);
}

void TerminalOutput::drop() {
    queue_.clear();
    done_ = 0;
    tty_session::set_writing(false);
}

}  // namespace platform
