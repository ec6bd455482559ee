#pragma once
// The program itself in a window on a private X server, beside what the headless machine shows
// for the same directory and keys.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "harness.h"
#include "temp_dir.h"
#include "window_fixture.h"

namespace zoetix::testing {

inline const std::string kZoetix = std::string(ZOETIX_BINARY_DIR) + "/zoetix";

class ZoetixWindowTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        if (!std::filesystem::exists(kZoetix)) GTEST_SKIP() << kZoetix << " is not built";
    }

    unsigned long start_zoetix(std::vector<std::string> extra_env = {}) {
        zoetix_ = start({kZoetix, "--display=sdl", dir_.path()}, std::move(extra_env));
        auto window = x_->window_of(zoetix_->pid(), std::chrono::seconds(10));
        EXPECT_TRUE(window.has_value()) << "no window appeared";
        return window.value_or(0);
    }

    // What the headless machine shows after the same keys, in the same directory.
    RunResult expected_after(platform::KeyScript keys) {
        return run_zoetix({dir_.path()}, std::filesystem::current_path().string(), std::move(keys));
    }

    // Waits until the window shows screen (blinking cells aside); the mismatches left.
    std::vector<Mismatch> wait_for_screen(unsigned long window,
                                          const platform::TextScreen& screen) {
        Picture want = text_picture([&](int c, int r) { return screen.cell(c, r); }, *font_);
        int fw = font_->width(), fh = font_->height();
        auto steady = [&](int x, int y) {
            return (screen.cell(x / fw + 1, y / fh + 1).attr & 0x80) == 0;
        };
        Screenshot shot = screenshot_until(
            *x_, window, [&](const Screenshot& s) { return mismatches(want, s, steady).empty(); },
            std::chrono::seconds(8));
        return mismatches(want, shot, steady);
    }

    TempDir dir_;
    std::unique_ptr<ChildProcess> zoetix_;
};

}  // namespace zoetix::testing
