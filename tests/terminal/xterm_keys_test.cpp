// The keys of a real xterm on a private X server: chords typed into it reach the backend as the
// PC's own codes, and an Alt chord is no Esc.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "child_process.h"
#include "emulator_checks.h"
#include "temp_dir.h"
#include "typed_chords.h"
#include "x_session.h"

namespace zoetix::testing {
namespace {

using namespace std::chrono_literals;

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

    std::vector<std::pair<std::string, int>> keys = kTypedChords;
    keys.emplace_back("ctrl+q", 17);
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
