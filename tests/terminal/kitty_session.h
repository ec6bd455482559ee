#pragma once
// A real kitty on a private X server for the end-to-end tests: started the same way every
// time (no configuration, a fixed font size and window size, no remote control, no blinking
// cursor), with what a test needs around it: its screenshots, keys typed into it, and the
// bytes a shell reads after a program has given the terminal back.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include "child_process.h"
#include "emulator_checks.h"
#include "temp_dir.h"
#include "x_session.h"

namespace zoetix::testing {

class KittySession {
  public:
    // Why kitty cannot be used here, in one line, or "" when it can.
    static std::string unavailable();
    // Runs the shell script in a new kitty window of 80x25 cells, black on grey unless the
    // options ("name=value", as kitty's -o takes them) say otherwise; nullptr with the reason
    // in why_not where kitty cannot start (no OpenGL, for instance).
    static std::unique_ptr<KittySession> start(XSession& x, const std::string& script,
                                               const std::string& stderr_path, std::string& why_not,
                                               const std::vector<std::string>& options = {});

    unsigned long window() const { return window_; }
    ChildProcess& process() { return *kitty_; }
    // Waits until two screenshots in a row are the same: kitty has drawn all it got.
    std::optional<Screenshot> steady_screenshot(
        std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // The first screen kitty shows that is not all black, once it is steady.
    std::optional<Screenshot> first_screen(
        std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // The program's screen once it is drawn: steady, not all black and not `before` (the
    // shell's). On a loaded machine the black of the program's start, while it asks the
    // terminal what it can do, can hold still long enough to look steady.
    std::optional<Screenshot> drawn_screen(
        const Screenshot& before, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    std::optional<Screenshot> screenshot() { return x_.screenshot(window_); }
    bool send_keys(const std::vector<std::string>& keys) { return x_.send_keys(window_, keys); }
    // As the user drags the window's edge.
    bool resize(int width, int height) { return x_.resize(window_, width, height); }

  private:
    KittySession(XSession& x) : x_(x) {}
    XSession& x_;
    std::unique_ptr<ChildProcess> kitty_;
    unsigned long window_ = 0;
};

// The end of a script run in kitty: records the status of what ran before it in
// status_path, then reads two bytes typed into the terminal, raw, into after_path.
std::string status_then_two_bytes(const std::string& status_path, const std::string& after_path);

// A test with a private X server and a temporary directory; skipped with one line where
// kitty, xdotool or Xvfb is missing.
class KittyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string missing = KittySession::unavailable();
        if (!missing.empty()) GTEST_SKIP() << missing;
        x_ = XSession::start(why_);
        if (!x_) GTEST_SKIP() << "no X server: " << why_ << " (Debian: xvfb)";
    }
    // kitty on the script, or nullptr with the reason in why_ (for GTEST_SKIP).
    std::unique_ptr<KittySession> start_kitty(const std::string& script,
                                              const std::vector<std::string>& options = {}) {
        return KittySession::start(*x_, script, dir_.path() + "/kitty.err", why_, options);
    }
    std::unique_ptr<XSession> x_;
    TempDir dir_;
    std::string why_;
};

}  // namespace zoetix::testing
