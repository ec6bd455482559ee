#include "platform/terminal/terminal_backend.h"

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/dos/program_exit.h"
#include "platform/platform.h"
#include "platform/terminal/block_renderer.h"
#include "platform/terminal/cursor_moves.h"
#include "platform/terminal/enlarge_request.h"
#include "platform/terminal/key_parser.h"
#include "platform/terminal/kitty_renderer.h"
#include "platform/terminal/multiplexer.h"
#include "platform/terminal/narrow_glyphs.h"
#include "platform/terminal/picture_encoders.h"
#include "platform/terminal/picture_layout.h"
#include "platform/terminal/sixel_renderer.h"
#include "platform/terminal/terminal_output.h"
#include "platform/terminal/terminfo.h"
#include "platform/terminal/text_renderer.h"
#include "platform/terminal/tty_session.h"

namespace platform {

namespace {

// How long an ESC waits for the rest of a sequence before it counts as the Esc key.
constexpr std::int64_t kEscTimeoutMs = 50;

// How long late answers to the queries are still told apart from keys.
constexpr std::int64_t kLateReplyMs = 3000;

// Asks for the kitty graphics protocol, the cell size in pixels, the sixel image's size
// now and at most (XTSMGRAPHICS; xterm answers only with the third parameter), and the
// device attributes, whose answer every terminal gives and which comes last.
constexpr const char* kProbe =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t\x1b[?2;1;0S\x1b[?2;4;0S\x1b[c";
constexpr const char* kAttributesQuery = "\x1b[c";

// The kitty keyboard protocol: asked for in every terminal (before the device attributes,
// whose answer ends the wait), and where the terminal answers, its "disambiguate escape
// codes" mode is pushed on the alternate screen and popped before leaving it.
constexpr const char* kKeyboardQuery = "\x1b[?u";
constexpr const char* kKeyboardOn = "\x1b[>1u";
constexpr const char* kKeyboardOff = "\x1b[<u";

constexpr const char* kEnter = "\x1b[?1049h\x1b[?25l";
constexpr const char* kLeave = "\x1b[0m\x1b[?25h\x1b[?1049l";

std::string environment(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? v : "";
}

// The locale's character set, as the C library names it for LC_CTYPE; the program's own
// locale is left as it is.
bool locale_is_utf8() {
    const char* current = setlocale(LC_CTYPE, nullptr);
    const std::string saved = current != nullptr ? current : "C";
    std::string codeset;
    if (setlocale(LC_CTYPE, "") != nullptr) {
        codeset = nl_langinfo(CODESET);
    } else {
        // A locale that is not installed here still tells what the terminal takes.
        for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            const char* v = std::getenv(name);
            if (v != nullptr && *v != '\0') {
                codeset = v;
                break;
            }
        }
    }
    setlocale(LC_CTYPE, saved.c_str());
    std::string plain;
    for (char c : codeset) {
        if (c != '-' && c != '_')
            plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return plain.find("utf8") != std::string::npos;
}

// Scrolls every line off the screen. A terminal keeps a sixel image (and draws it again at
// every change of the screen, which makes xterm slower with each one) until it has
// scrolled off: clearing the screen does not remove it.
std::string scroll_off(int rows) {
    return "\x1b[" + std::to_string(rows) + "S";
}

bool environment_term_is(const char* name) {
    const char* v = std::getenv("TERM");
    return v != nullptr && std::string(v) == name;
}

class TerminalBackend final : public Backend {
  public:
    TerminalBackend(int in_fd, int out_fd, const TerminalOptions& options)
        : in_fd_(in_fd),
          out_fd_(out_fd),
          options_(options),
          terminfo_(read_terminfo(environment("TERM"))),
          depth_(colour_depth(environment("COLORTERM"), terminfo_)),
          truecolor_(depth_ == ColourDepth::truecolor),
          bce_(!terminfo_ || terminfo_->back_colour_erase),
          utf8_(locale_is_utf8()),
          output_(out_fd),
          text_(truecolor_, utf8_),
          blocks_(depth_, utf8_) {}
    ~TerminalBackend() override { close(); }

    void open(Platform& machine) override;
    void close() override;
    std::int64_t now_ms() override;
    void wait(std::int64_t deadline_ms, bool until_key) override;
    void poll() override { collect_input(); }
    void tone(unsigned hz) override;

  private:
    void present();
    void present_picture(const Vga& vga);
    void probe();
    void on_reply(const TerminalReply& reply);
    void collect_input();
    void take_input(const KeyParser::Output& parsed);
    void handle_events();
    void update_size();
    void write_out(const std::string& bytes);
    // What gives the terminal back: pictures deleted, the character set and colours reset.
    std::string leave() const {
        std::string s = method_ == GraphicsMethod::kitty ? picture_sequences(kKittyDelete) : "";
        if (method_ == GraphicsMethod::sixel) s += scroll_off(1000);  // more rows than any
        if (!utf8_) s += kAsciiGraphics;
        return s + kLeave;
    }
    // Sequences of a picture protocol, through the multiplexer where one is in between.
    std::string picture_sequences(std::string_view s) const {
        if (!passthrough_) return std::string(s);
        return multiplexer_ == Multiplexer::screen ? strings_through_screen(s)
                                                   : pictures_through_tmux(s, pane_origin_);
    }
    // Clears the terminal to black; where clearing leaves the terminal's own background,
    // the cells outside the area (which is drawn whole next) are written black too.
    std::string clear_outside(int col, int row, int width, int height) const {
        std::string s = clear_black(truecolor_);
        if (!bce_) s += black_margins(cols_, rows_, col, row, width, height);
        return s;
    }
    bool too_small() const { return cols_ < TextScreen::kColumns || rows_ < TextScreen::kRows; }
    void invalidate_all();

    int in_fd_, out_fd_;
    TerminalOptions options_;
    std::optional<TerminfoColours> terminfo_;
    ColourDepth depth_;  // for pictures; the text screen takes 16 colours or 24-bit ones
    bool truecolor_;
    // Clearing paints the background colour: where it does not (screen), the margins around
    // the screen and the picture are written as black cells.
    bool bce_;
    bool utf8_;  // the locale's codeset is UTF-8: the terminal takes it
    Multiplexer multiplexer_ = multiplexer_from_environment();
    bool passthrough_ = false;  // pictures go to the terminal outside the multiplexer
    PaneOrigin pane_origin_;    // where tmux's pane is in the terminal outside
    TerminalOutput output_;
    Platform* machine_ = nullptr;
    bool open_ = false;
    TextRenderer text_;
    BlockRenderer blocks_;
    SixelRenderer sixel_;
    KittyRenderer kitty_;
    GraphicsMethod method_ = GraphicsMethod::blocks;
    CellSize cell_;           // from the terminal's size, else from its answer
    CellSize answered_cell_;  // its answer to the cell size query
    SixelLimit sixel_limit_;  // xterm's default until the terminal answers
    bool sixel_limit_answered_ = false;
    bool has_sixel_ = false, has_kitty_ = false, answered_ = false;
    bool keyboard_protocol_ = false;
    std::int64_t replies_until_ = 0;
    bool picture_valid_ = false;
    bool kitty_shown_ = false;
    bool sixel_shown_ = false;  // sixel images may be on the screen
    std::uint64_t picture_version_ = 0;
    // The newest picture the terminal was too busy to take. A later picture replaces it;
    // the text screen does not: it is written before the text screen returns.
    Vga held_;
    bool holding_ = false;
    // Keys taken so far, and when the last picture was rendered.
    std::uint64_t keys_taken_ = 0, keys_at_picture_ = 0;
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
    if (!tty_session::take(in_fd_, out_fd_, kEnter, leave())) {
        throw std::runtime_error("the terminal's settings cannot be read");
    }
    open_ = true;
    const tty_session::SignalKeys signal_keys = tty_session::signal_keys();
    parser_.set_signal_characters({signal_keys.interrupt, signal_keys.quit, signal_keys.suspend});
    update_size();
    probe();
    invalidate_all();
}

void TerminalBackend::probe() {
    const bool wanted =
        options_.graphics == GraphicsMethod::sixel || options_.graphics == GraphicsMethod::kitty ||
        (options_.graphics == GraphicsMethod::automatic && !environment_term_is("linux"));
    // The pictures' queries only where a picture method may need them: the Linux console
    // would show the graphics query as text.
    {
        write_out(std::string(kKeyboardQuery) + (wanted ? kProbe : kAttributesQuery));
        parser_.set_expecting_replies(true);
        const std::int64_t until = now_ms() + options_.probe_timeout_ms;
        for (std::int64_t now = now_ms(); !answered_ && now < until; now = now_ms()) {
            pollfd p{in_fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(until - now)) > 0) collect_input();
        }
        if (!answered_) replies_until_ = now_ms() + kLateReplyMs;
    }
    method_ = options_.graphics;
    if (method_ == GraphicsMethod::automatic) {
        method_ = has_sixel_   ? GraphicsMethod::sixel
                  : has_kitty_ ? GraphicsMethod::kitty
                               : GraphicsMethod::blocks;
    }
    // tmux shows sixel itself where it says it has it; else pictures go through it. GNU
    // screen shows neither protocol: a picture forced there goes through it.
    passthrough_ =
        (multiplexer_ == Multiplexer::tmux &&
         (method_ == GraphicsMethod::kitty || (method_ == GraphicsMethod::sixel && !has_sixel_))) ||
        (multiplexer_ == Multiplexer::screen && method_ != GraphicsMethod::blocks);
    tty_session::set_leave(leave());
    update_size();
}

void TerminalBackend::on_reply(const TerminalReply& reply) {
    switch (reply.kind) {
        case TerminalReply::Kind::device_attributes:
            answered_ = true;
            parser_.set_expecting_replies(false);
            for (std::size_t i = 1; i < reply.params.size(); ++i) {
                if (reply.params[i] == 4) has_sixel_ = true;
            }
            break;
        case TerminalReply::Kind::kitty_graphics:
            if (reply.text.find("i=31") != std::string::npos &&
                reply.text.find(";OK") != std::string::npos) {
                has_kitty_ = true;
            }
            break;
        case TerminalReply::Kind::cell_size:
            answered_cell_ = {reply.params[1], reply.params[0]};
            if (!cell_.known()) cell_ = answered_cell_;
            break;
        case TerminalReply::Kind::sixel_geometry:
            // The size now is at most the largest: the larger answer is the limit.
            if (reply.params[0] == 0 && reply.params[1] > 0 && reply.params[2] > 0) {
                if (!sixel_limit_answered_) sixel_limit_ = {0, 0};
                sixel_limit_answered_ = true;
                sixel_limit_.width = std::max(sixel_limit_.width, reply.params[1]);
                sixel_limit_.height = std::max(sixel_limit_.height, reply.params[2]);
            }
            break;
        case TerminalReply::Kind::kitty_keyboard:
            if (!keyboard_protocol_) {
                keyboard_protocol_ = true;
                tty_session::set_keyboard_mode(kKeyboardOn, kKeyboardOff);
            }
            break;
    }
}

void TerminalBackend::close() {
    if (!open_) return;
    open_ = false;
    output_.drain();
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
    if (passthrough_ && multiplexer_ == Multiplexer::tmux) pane_origin_ = tmux_pane_origin();
    winsize ws{};
    if (ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        cols_ = ws.ws_col;
        rows_ = ws.ws_row;
        if (ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
            cell_ = {ws.ws_xpixel / cols_, ws.ws_ypixel / rows_};
            return;
        }
    }
    cell_ = answered_cell_;
}

void TerminalBackend::invalidate_all() {
    text_.invalidate();
    blocks_.invalidate();
    sixel_.invalidate();
    kitty_.invalidate();
    picture_valid_ = false;
    request_shown_ = false;
    shown_mode_ = -1;
}

void TerminalBackend::write_out(const std::string& bytes) {
    // The start-up queries, whole before their answers are waited for. Inside a multiplexer
    // an APC string among them (the kitty graphics query) would become the pane's title.
    output_.send(multiplexer_ == Multiplexer::none ? bytes : without_apc(bytes));
    output_.drain();
}

void TerminalBackend::present_picture(const Vga& vga) {
    if (picture_valid_ && vga.version() == picture_version_) return;
    if (method_ == GraphicsMethod::blocks) {
        blocks_.render(vga, fit_cells(cols_, rows_, cell_), cols_, out_);
    } else if (method_ == GraphicsMethod::kitty) {
        std::string image;
        kitty_.render(vga, fit_cells(cols_, rows_, cell_), image);
        out_ += picture_sequences(image);
        kitty_shown_ = true;
    } else {
        std::string image;
        sixel_.render(vga, fit_pixels(cols_, rows_, cell_, sixel_limit_), cell_, image);
        out_ += picture_sequences(image);
        sixel_shown_ = true;
    }
    picture_valid_ = true;
    picture_version_ = vga.version();
    keys_at_picture_ = keys_taken_;
}

void TerminalBackend::present() {
    const Vga& vga = machine_->vga;
    // A key has ended the play: the picture on its way is of no more use, and the screen is
    // drawn whole next. Inside a multiplexer it goes on to its end, as the multiplexer
    // keeps a passthrough of its own.
    const bool abandon = shown_mode_ == Vga::kGraphicsMode && vga.mode() != shown_mode_ &&
                         keys_taken_ != keys_at_picture_ && !passthrough_;
    if (abandon) {
        output_.abandon();
        holding_ = false;
    } else if (!output_.flush_some()) {
        // A slow terminal: nothing new is rendered until it has taken what it was given, so
        // that it never sets the pace of the program.
        if (shown_mode_ == Vga::kGraphicsMode && vga.mode() == Vga::kGraphicsMode &&
            vga.version() != picture_version_) {
            held_ = vga;
            holding_ = true;
        }
        return;
    }
    out_.clear();
    if (bell_pending_) {
        out_ += '\a';
        bell_pending_ = false;
    }
    if (holding_ && vga.mode() != shown_mode_ && !too_small()) present_picture(held_);
    holding_ = false;
    const bool redraw = too_small() ? !request_shown_ : vga.mode() != shown_mode_;
    if (redraw && sixel_shown_) {
        out_ += scroll_off(rows_);
        sixel_shown_ = false;
    }
    if (too_small()) {
        if (!request_shown_) {
            out_ += "\x1b[?25l" + clear_outside(0, 0, 0, 0);
            int row = 0;
            for (const std::string& line :
                 enlarge_request(cols_, rows_, TextScreen::kColumns, TextScreen::kRows)) {
                append_cursor_position(out_, 0, row++);
                out_ += line;
            }
            text_.invalidate();
            shown_mode_ = -1;
            request_shown_ = true;
        }
    } else {
        request_shown_ = false;
        const int mode = vga.mode();
        if (mode != shown_mode_) {
            if (kitty_shown_) {
                out_ += picture_sequences(kKittyDelete);
                kitty_shown_ = false;
            }
            text_.invalidate();
            blocks_.invalidate();
            sixel_.invalidate();
            kitty_.invalidate();
            picture_valid_ = false;
            if (mode == Vga::kGraphicsMode) {
                const PictureLayout l = method_ == GraphicsMethod::sixel
                                            ? fit_pixels(cols_, rows_, cell_, sixel_limit_)
                                            : fit_cells(cols_, rows_, cell_);
                out_ += "\x1b[?25l" + clear_outside(l.col, l.row, l.cols, l.rows);
            }
            shown_mode_ = mode;
        }
        if (mode == Vga::kGraphicsMode) {
            present_picture(vga);
        } else {
            const int col = (cols_ - TextScreen::kColumns) / 2;
            const int row = (rows_ - TextScreen::kRows) / 2;
            if (!bce_) {
                text_.set_clear(clear_outside(col, row, TextScreen::kColumns, TextScreen::kRows));
            }
            text_.render(machine_->screen, col, row, out_);
        }
    }
    output_.send(out_);
}

void TerminalBackend::handle_events() {
    tty_session::Events e = tty_session::take_events();
    // What was cut off by a suspension is not written on: the screen is drawn again.
    if (e.resumed) output_.drop();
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
        take_input(parsed);
        esc_deadline_ = parser_.pending() ? now_ms() + kEscTimeoutMs : -1;
    }
    if (parser_.expecting_replies() && replies_until_ != 0 && now_ms() >= replies_until_) {
        parser_.set_expecting_replies(false);
    }
    // With the keyboard protocol on, Esc comes as a sequence of its own and the time-out only
    // settles a sequence cut short; a terminal that sends a plain ESC all the same still gets
    // its Esc after it.
    if (esc_deadline_ >= 0 && now_ms() >= esc_deadline_) {
        KeyParser::Output parsed;
        parser_.flush(parsed);
        take_input(parsed);
        esc_deadline_ = -1;
    }
}

void TerminalBackend::take_input(const KeyParser::Output& parsed) {
    const std::int64_t now = now_ms();
    for (const Key& k : parsed.keys) machine_->keyboard.type(k, now);
    keys_taken_ += parsed.keys.size();
    if (machine_->keyboard.take_beep()) bell_pending_ = true;
    for (const TerminalReply& r : parsed.replies) on_reply(r);
    for (TerminalSignal sig : parsed.signals) {
        tty_session::raise_from_terminal(sig == TerminalSignal::interrupt ? SIGINT
                                         : sig == TerminalSignal::quit    ? SIGQUIT
                                                                          : SIGTSTP);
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
        pollfd fds[3] = {{in_fd_, POLLIN, 0},
                         {tty_session::wake_fd(), POLLIN, 0},
                         {output_.busy() ? output_.fd() : -1, POLLOUT, 0}};
        const int ms =
            timeout < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(timeout, INT_MAX));
        if (::poll(fds, 3, ms) <= 0) continue;
        if (fds[1].revents & POLLIN) handle_events();
        // The terminal took more: once it has all, what changed meanwhile is drawn.
        if (fds[2].revents != 0 && output_.flush_some()) present();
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
    // A dumb terminal prints what it is sent, escape sequences included, one line after
    // another: it cannot show a screen.
    return isatty(in_fd) == 1 && isatty(out_fd) == 1 && !environment_term_is("dumb");
}

std::unique_ptr<Backend> make_terminal_backend(int in_fd, int out_fd,
                                               const TerminalOptions& options) {
    return std::make_unique<TerminalBackend>(in_fd, out_fd, options);
}

}  // namespace platform
