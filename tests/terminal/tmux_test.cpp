// The terminal backend inside a real tmux: nothing it writes may become the pane's title
// (tmux takes an APC string, such as the kitty graphics query, for one), whichever picture
// method is chosen or forced.

#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "shell_command.h"
#include "temp_dir.h"

namespace term_test {
namespace {

class InTmux : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        if (run("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed (Debian: tmux)";
        socket_ = dir_.path() + "/tmux.sock";
        report_ = dir_.path() + "/report";
    }
    void TearDown() override {
        if (!socket_.empty()) run(tmux("kill-server") + " 2>/dev/null");
    }

    std::string tmux(const std::string& args) const {
        return "tmux -S " + shell_quoted(socket_) + " -f /dev/null " + args;
    }

    // Waits until the driver's report has a line beginning with prefix.
    bool reported(const std::string& prefix) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(report_);
            for (std::string line; std::getline(in, line);) {
                if (line.rfind(prefix, 0) == 0) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    zoetix::testing::TempDir dir_;
    std::string socket_, report_;
};

TEST_P(InTmux, ThePaneTitleAfterARunIsWhatItWasBefore) {
    std::string driver = std::string(TERMINAL_DRIVER) + " actions";
    if (*GetParam() != '\0') driver += std::string(" ") + GetParam();
    // The driver starts only once the title is set, so that nothing it sends can come first.
    const std::string command =
        "read go; exec " + driver + " --probe-timeout=500 3 3>" + shell_quoted(report_);
    ASSERT_EQ(
        std::system((tmux("new-session -d -x 80 -y 25 -s zx ") + shell_quoted(command) +
                     " \\; set-option -t zx remain-on-exit on \\; select-pane -t zx -T before")
                        .c_str()),
        0);
    EXPECT_EQ(run(tmux("display-message -p -t zx '#{pane_title}'")), "before");
    run(tmux("send-keys -t zx Enter"));
    ASSERT_TRUE(reported("screen "));
    for (int frame = 0; frame < 3; ++frame) {
        run(tmux("send-keys -t zx g"));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    run(tmux("send-keys -t zx t"));
    run(tmux("send-keys -t zx C-q"));
    ASSERT_TRUE(reported("key 17"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (run(tmux("display-message -p -t zx '#{pane_dead}'")) != "1" &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(run(tmux("display-message -p -t zx '#{pane_dead}'")), "1") << "still running";
    EXPECT_EQ(run(tmux("display-message -p -t zx '#{pane_title}'")), "before");
}

INSTANTIATE_TEST_SUITE_P(Methods, InTmux,
                         ::testing::Values("", "--graphics=kitty", "--graphics=sixel",
                                           "--graphics=blocks"),
                         [](const auto& info) {
                             const std::string p = info.param;
                             return p.empty() ? std::string("automatic") : p.substr(11);
                         });

}  // namespace
}  // namespace term_test
