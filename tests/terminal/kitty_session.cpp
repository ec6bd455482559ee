/*
 * Starts kitty as a child process on the given X server, waits for its window, and then types into
 * it and takes screenshots through that window's id. A start that fails yields a null session and
 * a one-line reason, which the tests show when they skip. The three screenshot waits build on one
 * another: the steady one compares pictures, the other two repeat until there is something other
 * than black to see. The session keeps only a reference to the X server, which must outlive it.
 */
#include "kitty_session.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace zoetix::testing {

using namespace std::chrono_literals;

std::string KittySession::unavailable() {
    if (std::system("command -v kitty >/dev/null 2>&1") != 0) {
        return "no kitty: install the Debian package kitty";
    }
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) {
        return "no xdotool: install the Debian package xdotool";
    }
    return "";
}

std::unique_ptr<KittySession> KittySession::start(XSession& x, const std::string& script,
                                                  const std::string& stderr_path,
                                                  std::string& why_not,
                                                  const std::vector<std::string>& options) {
    // No multiplexer of the machine running the tests is passed on to the program.
    const std::string body = "unset TMUX STY; " + script;
    // The same window every time: no configuration file, no remote control, nothing that
    // blinks, rings or asks.
    static constexpr const char* kOptions[] = {
        "font_size=10",
        "initial_window_width=80c",
        "initial_window_height=25c",
        "remember_window_size=no",
        "window_padding_width=0",
        "placement_strategy=top-left",
        "allow_remote_control=no",
        "cursor_blink_interval=0",
        "enable_audio_bell=no",
        "visual_bell_duration=0",
        "shell_integration=disabled",
        "update_check_interval=0",
        "confirm_os_window_close=0",
        "linux_display_server=x11",
        "background=#000000",
        "foreground=#c0c0c0",
    };
    // NONE keeps the user's own kitty.conf out. The options must stand before sh, since kitty
    // takes what follows the first plain word as the command to run. The script is a single
    // argument, so it needs no quoting here.
    std::vector<std::string> argv = {"kitty", "--config", "NONE"};
    for (const char* o : kOptions) argv.insert(argv.end(), {"-o", o});
    // Later options win: a test's own come after these.
    for (const std::string& o : options) argv.insert(argv.end(), {"-o", o});
    argv.insert(argv.end(), {"sh", "-c", body});
    std::unique_ptr<KittySession> session(new KittySession(x));
    session->kitty_ = std::make_unique<ChildProcess>(
        argv, std::vector<std::string>{x.display_env(), "LC_ALL=C.UTF-8"}, stderr_path);
    if (!session->kitty_->started()) {
        why_not = "kitty cannot be run";
        return nullptr;
    }
    // A kitty that cannot draw ends at once: that is not waited out.
    std::optional<unsigned long> window;
    // Looks for the window in slices of 200 ms, so that an early end of kitty is noticed between
    // two looks and not after the full 15 s.
    for (const auto deadline = std::chrono::steady_clock::now() + 15s;
         !window && std::chrono::steady_clock::now() < deadline;) {
        window = x.window_of(session->kitty_->pid(), 200ms);
        if (!window && session->kitty_->wait(0ms)) break;
    }
    if (!window) {
        // Lets kitty finish writing its errors before they are read.
        session->kitty_->wait(5s);
        // Its own last word says why (most often: no OpenGL 3.3 here).
        std::istringstream err(read_all(stderr_path));
        std::string line, last;
        while (std::getline(err, line)) {
            // Without kitty's time stamp ("[pid time] ").
            if (line.rfind('[', 0) == 0 && line.find("] ") != std::string::npos) {
                // Cuts the first bracket only: "[12 0.345] no display" becomes "no display". Empty
                // lines are passed over below, so a blank one at the end does not hide the reason.
                line = line.substr(line.find("] ") + 2);
            }
            if (!line.empty()) last = line;
        }
        why_not = "kitty cannot start here: " + (last.empty() ? "no window" : last);
        return nullptr;
    }
    // Must be set before the first send_keys, which types into this window.
    session->window_ = *window;
    // Focused once, as it stays from now on.
    session->send_keys({"shift"});
    return session;
}

std::optional<Screenshot> KittySession::steady_screenshot(std::chrono::milliseconds timeout) {
    // The qualified name reaches the free function; the bare one would find this member.
    return zoetix::testing::steady_screenshot(x_, window_, timeout);
}

// At the deadline the last steady picture is returned even if it is black or equal to `before`, so
// a caller that cares must compare it again. Each round gets the whole timeout, so the call can
// last nearly twice as long.
std::optional<Screenshot> KittySession::drawn_screen(const Screenshot& before,
                                                     std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::optional<Screenshot> s;
    do {
        s = steady_screenshot(timeout);
        if (!s) return s;
        const bool black =
            std::all_of(s->pixels.begin(), s->pixels.end(), [](auto p) { return p == 0; });
        if (!black && s->pixels != before.pixels) return s;
    } while (std::chrono::steady_clock::now() < deadline);
    return s;
}

// A screenshot that fails is tried again like a black one; only the deadline gives nullopt. The
// steady wait then starts with a fresh timeout.
std::optional<Screenshot> KittySession::first_screen(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::optional<Screenshot> s = screenshot();
        if (s && std::any_of(s->pixels.begin(), s->pixels.end(), [](auto p) { return p != 0; })) {
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(20ms);
    }
    return steady_screenshot(timeout);
}

// Must directly follow the program in the script, or $? is the status of something else. Raw mode
// hands over each byte without waiting for Enter, and dd ends after two of them, which lets the
// script end too. The paths stand in single quotes and so must contain none.
std::string status_then_two_bytes(const std::string& status_path, const std::string& after_path) {
    return "echo \"status $?\" >'" + status_path + "'; stty raw -echo; dd bs=1 count=2 of='" +
           after_path + "' 2>/dev/null";
}

}  // namespace zoetix::testing
