#pragma once
// A private X server and the console font for each window test; skips when the X server or
// xdotool, which types the keys, is missing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/sdl/console_font.h"
#include "window_checks.h"
#include "x_session.h"

namespace zoetix::testing {

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        x_ = XSession::start(why);
        if (!x_) GTEST_SKIP() << "no X server for the window: " << why;
        if (std::system("command -v xdotool >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
        }
        std::string error;
        font_ = platform::sdl::load_console_font("", error);
        ASSERT_TRUE(font_) << error;
    }

    // Starts a program on the private display, with no sound card unless extra_env names one.
    std::unique_ptr<ChildProcess> start(const std::vector<std::string>& argv,
                                        std::vector<std::string> extra_env = {}) {
        // The window's libraries (D-Bus, and the GL driver SDL unloads) keep allocations to
        // the end that the leak checker cannot place; every other sanitizer check stays on.
        const char* asan = std::getenv("ASAN_OPTIONS");
        std::string asan_env = std::string("ASAN_OPTIONS=") + (asan ? asan : "") +
                               (asan && *asan ? ":" : "") + "detect_leaks=0";
        extra_env.insert(extra_env.begin(), {x_->display_env(), "SDL_AUDIODRIVER=dummy", asan_env});
        return std::make_unique<ChildProcess>(argv, extra_env);
    }

    std::unique_ptr<XSession> x_;
    std::optional<platform::sdl::CellFont> font_;
};

}  // namespace zoetix::testing
