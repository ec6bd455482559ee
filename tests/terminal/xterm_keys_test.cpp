// The keys of a real xterm on a private X server: chords typed into it reach the backend as the
// PC's own codes, and an Alt chord is no Esc.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "temp_dir.h"
#include "x_session.h"

namespace zoetix::testing {
namespace {

using namespace std::chrono_literals;

std::string read_all(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Waits until the file holds text, or the time-out.
bool wait_for(const std::string& path, const std::string& text, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (read_all(path).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Run straight in xterm, or in tmux in xterm.
class XtermKeys : public ::testing::TestWithParam<bool> {};

TEST_P(XtermKeys, ChordsTypedIntoXtermArriveAsThePcsCodes) {
    const bool in_tmux = GetParam();
    if (run_command({"xterm", "-version"}, {}, 10s) != 0) {
        GTEST_SKIP() << "no xterm: install the Debian package xterm";
    }
    if (in_tmux && run_command({"tmux", "-V"}, {}, 10s) != 0) {
        GTEST_SKIP() << "no tmux: install the Debian package tmux";
    }
    std::string why;
    auto x = XSession::start(why);
    if (!x) GTEST_SKIP() << "no X server: " << why;
    TempDir dir;
    const std::string report = dir.path() + "/report";
    // Alt sending ESC before the key, as many xterm users set it (the default sends the key
    // with its eighth bit set instead).
    const std::string run = std::string("exec ") + TERMINAL_DRIVER + " keys 3 3>" + report;
    std::vector<std::string> argv = {
        "xterm", "-geometry", "80x25", "-xrm", "XTerm*metaSendsEscape: true", "-e"};
    if (in_tmux) {
        // A server of its own, with no configuration but the defaults.
        const std::vector<std::string> tmux = {
            "tmux", "-f", "/dev/null", "-S", dir.path() + "/tmux", "new-session", run};
        argv.insert(argv.end(), tmux.begin(), tmux.end());
    } else {
        argv.insert(argv.end(), {"sh", "-c", run});
    }
    ChildProcess xterm(argv, {x->display_env()});
    auto window = x->window_of(xterm.pid(), 10s);
    ASSERT_TRUE(window.has_value()) << "no xterm window";
    ASSERT_TRUE(wait_for(report, "ready\n", 10s));

    const std::vector<std::pair<std::string, int>> keys = {
        {"ctrl+Right", 0x74 << 8},
        {"ctrl+Left", 0x73 << 8},
        {"ctrl+End", 0x75 << 8},
        {"ctrl+Next", 0x76 << 8},
        {"ctrl+Home", 0x77 << 8},
        {"ctrl+Prior", 0x84 << 8},
        {"ctrl+Up", 0x8D << 8},
        {"ctrl+Down", 0x91 << 8},
        {"alt+Up", 0x98 << 8},
        {"alt+Left", 0x9B << 8},
        {"alt+Right", 0x9D << 8},
        {"alt+Down", 0xA0 << 8},
        {"shift+F1", 0x54 << 8},
        {"ctrl+F1", 0x5E << 8},
        {"alt+F1", 0x68 << 8},
        {"shift+Up", 0x48 << 8},
        {"alt+d", 0x20 << 8},
        {"d", 'd'},
        {"Escape", 27},
        {"ctrl+q", 17},
    };
    std::vector<std::string> names;
    std::string want = "ready\n";
    for (const auto& [name, code] : keys) {
        names.push_back(name);
        want += "key " + std::to_string(code) + "\n";
    }
    ASSERT_TRUE(x->send_keys(*window, names));
    EXPECT_TRUE(wait_for(report, "key 17\n", 10s));
    EXPECT_EQ(read_all(report), want);
    EXPECT_EQ(xterm.wait(10s), 0);
}

INSTANTIATE_TEST_SUITE_P(Terminals, XtermKeys, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "tmux" : "xterm"; });

}  // namespace
}  // namespace zoetix::testing
