#include "platform/terminal/terminal_backend.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/platform.h"
#include "platform/program_exit.h"
#include "platform/terminal/key_parser.h"
#include "platform/terminal/text_renderer.h"
#include "platform/terminal/tty_session.h"

namespace platform {

namespace {

// How long an ESC waits for the rest of a sequence before it counts as the Esc key.
constexpr std::int64_t kEscTimeoutMs = 50;

constexpr const char* kEnter = "\x1b[?1049h\x1b[?25l";
constexpr const char* kLeave = "\x1b[0m\x1b[?25h\x1b[?1049l";

bool environment_has_truecolor() {
    const char* v = std::getenv("COLORTERM");
    if (v == nullptr) return false;
    std::string s = v;
    return s == "truecolor" || s == "24bit";
}

class TerminalBackend final : public Backend {
  public:
    TerminalBackend(int in_fd, int out_fd, const TerminalOptions& options)
        : in_fd_(in_fd), out_fd_(out_fd), options_(options), text_(environment_has_truecolor()) {}
    ~TerminalBackend() override { close(); }

    void open(Platform& machine) override;
    void close() override;
    std::int64_t now_ms() override;
    void wait(std::int64_t deadline_ms, bool until_key) override;
    void poll() override { collect_input(); }
    void tone(unsigned hz) override;

  private:
    void present();
    void collect_input();
    void handle_events();
    void update_size();
    void write_out(const std::string& bytes);
    bool too_small() const { return cols_ < TextScreen::kColumns || rows_ < TextScreen::kRows; }
    void invalidate_all();

    int in_fd_, out_fd_;
    TerminalOptions options_;
    Platform* machine_ = nullptr;
    bool open_ = false;
    TextRenderer text_;
    KeyParser parser_;
    std::int64_t esc_deadline_ = -1;
    int cols_ = TextScreen::kColumns, rows_ = TextScreen::kRows;
    bool request_shown_ = false;
    bool bell_pending_ = false;
    unsigned tone_ = 0;
    int shown_mode_ = -1;
    std::string out_;
};

void TerminalBackend::open(Platform& machine) {
    machine_ = &machine;
    if (!tty_session::take(in_fd_, out_fd_, kEnter, kLeave)) {
        throw std::runtime_error("the terminal's settings cannot be read");
    }
    open_ = true;
    update_size();
    invalidate_all();
}

void TerminalBackend::close() {
    if (!open_) return;
    open_ = false;
    tty_session::release();
}

std::int64_t TerminalBackend::now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void TerminalBackend::tone(unsigned hz) {
    if (hz != 0 && tone_ == 0) bell_pending_ = true;
    tone_ = hz;
}

void TerminalBackend::update_size() {
    winsize ws{};
    if (ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        cols_ = ws.ws_col;
        rows_ = ws.ws_row;
    }
}

void TerminalBackend::invalidate_all() {
    text_.invalidate();
    request_shown_ = false;
    shown_mode_ = -1;
}

void TerminalBackend::write_out(const std::string& bytes) {
    if (bytes.empty()) return;
    tty_session::set_writing(true);
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(out_fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;  // the terminal is gone; reading will tell
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    tty_session::set_writing(false);
}

void TerminalBackend::present() {
    out_.clear();
    if (bell_pending_) {
        out_ += '\a';
        bell_pending_ = false;
    }
    if (too_small()) {
        if (!request_shown_) {
            std::string request = "Please enlarge this terminal to at least 80x25 (it is " +
                                  std::to_string(cols_) + "x" + std::to_string(rows_) + ").";
            request.resize(std::min<std::size_t>(request.size(), cols_));
            out_ += "\x1b[0m\x1b[?25l\x1b[2J\x1b[H" + request;
            text_.invalidate();
            shown_mode_ = -1;
            request_shown_ = true;
        }
    } else {
        request_shown_ = false;
        const int mode = machine_->vga.mode();
        if (mode != shown_mode_) {
            text_.invalidate();
            if (mode == Vga::kGraphicsMode) out_ += "\x1b[0m\x1b[?25l\x1b[2J";
            shown_mode_ = mode;
        }
        if (mode != Vga::kGraphicsMode) {
            text_.render(machine_->screen, (cols_ - TextScreen::kColumns) / 2,
                         (rows_ - TextScreen::kRows) / 2, out_);
        }
    }
    write_out(out_);
}

void TerminalBackend::handle_events() {
    tty_session::Events e = tty_session::take_events();
    if (e.resized || e.resumed) {
        update_size();
        invalidate_all();
        present();
    }
}

void TerminalBackend::collect_input() {
    char buf[4096];
    for (;;) {
        pollfd p{in_fd_, POLLIN, 0};
        int r = ::poll(&p, 1, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        ssize_t n = ::read(in_fd_, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {
            // The terminal hung up: end as a hangup ends the program.
            close();
            throw dos::ProgramExit{128 + SIGHUP};
        }
        KeyParser::Output parsed;
        parser_.feed(buf, static_cast<std::size_t>(n), parsed);
        for (const Key& k : parsed.keys) machine_->keyboard.push(k);
        esc_deadline_ = parser_.pending() ? now_ms() + kEscTimeoutMs : -1;
    }
    if (esc_deadline_ >= 0 && now_ms() >= esc_deadline_) {
        KeyParser::Output parsed;
        parser_.flush(parsed);
        for (const Key& k : parsed.keys) machine_->keyboard.push(k);
        esc_deadline_ = -1;
    }
}

void TerminalBackend::wait(std::int64_t deadline_ms, bool until_key) {
    present();
    for (;;) {
        collect_input();
        if (until_key && machine_->keyboard.waiting()) return;
        const std::int64_t now = now_ms();
        if (now >= deadline_ms) return;
        std::int64_t timeout = deadline_ms == kForever ? -1 : deadline_ms - now;
        if (esc_deadline_ >= 0) {
            const std::int64_t esc = std::max<std::int64_t>(0, esc_deadline_ - now);
            timeout = timeout < 0 ? esc : std::min(timeout, esc);
        }
        pollfd fds[2] = {{in_fd_, POLLIN, 0}, {tty_session::wake_fd(), POLLIN, 0}};
        const int ms =
            timeout < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(timeout, INT_MAX));
        if (::poll(fds, 2, ms) > 0 && (fds[1].revents & POLLIN)) handle_events();
    }
}

}  // namespace

std::optional<GraphicsMethod> parse_graphics_method(std::string_view name) {
    if (name == "sixel") return GraphicsMethod::sixel;
    if (name == "kitty") return GraphicsMethod::kitty;
    if (name == "blocks") return GraphicsMethod::blocks;
    if (name == "auto") return GraphicsMethod::automatic;
    return std::nullopt;
}

bool terminal_available(int in_fd, int out_fd) {
    return isatty(in_fd) == 1 && isatty(out_fd) == 1;
}

std::unique_ptr<Backend> make_terminal_backend(int in_fd, int out_fd,
                                               const TerminalOptions& options) {
    return std::make_unique<TerminalBackend>(in_fd, out_fd, options);
}

}  // namespace platform
