#pragma once
// A private X server (Xvfb) for window tests, and what a test does through it: find a
// program's window, take a screenshot of it through the server, send keys and close it as a
// window manager would.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zoetix::testing {

// A screenshot: 0x00RRGGBB pixels, row by row.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[y * width + x]; }
};

class XSession {
  public:
    // Starts Xvfb on a free display with a screen of that size (WxHxDEPTH); nullptr and the
    // reason when it cannot.
    static std::unique_ptr<XSession> start(std::string& why_not,
                                           const std::string& screen = "1024x768x24");
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // "DISPLAY=:N", for the programs a test starts.
    std::string display_env() const { return "DISPLAY=" + display_; }

    // The viewable top-level window of process pid, waiting up to timeout for it.
    std::optional<unsigned long> window_of(pid_t pid, std::chrono::milliseconds timeout);
    std::optional<Screenshot> screenshot(unsigned long window);
    // Types keys (xdotool key names) into the window, one after the other.
    bool send_keys(unsigned long window, const std::vector<std::string>& keys);
    // Moves the window to the top left corner and resizes it, as a window manager does when the
    // user drags its edge.
    bool resize(unsigned long window, int width, int height);
    // Asks the window to close, as the window manager's close button does.
    bool close_window(unsigned long window);

  private:
    XSession() = default;
    pid_t server_ = -1;
    std::string display_;
    void* connection_ = nullptr;  // Display*
};

}  // namespace zoetix::testing
