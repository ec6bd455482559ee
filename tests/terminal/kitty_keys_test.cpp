// The keys of a real kitty on a private X server: the backend switches the kitty keyboard
// protocol on where kitty answers its query, chords typed into kitty reach it as the PC's own
// codes, and once it has ended the shell reads plain bytes again.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "kitty_session.h"
#include "temp_dir.h"

namespace zoetix::testing {
namespace {

using namespace std::chrono_literals;

TEST(KittyKeys, ChordsArriveAsThePcsCodesWithTheProtocolOnAndPlainBytesAfter) {
    const std::string missing = KittySession::unavailable();
    if (!missing.empty()) GTEST_SKIP() << missing;
    std::string why;
    auto x = XSession::start(why);
    if (!x) GTEST_SKIP() << "no X server: " << why << " (Debian: xvfb)";
    TempDir dir;
    const std::string report = dir.path() + "/report", in_log = dir.path() + "/in.log",
                      out_log = dir.path() + "/out.log", status = dir.path() + "/status",
                      after = dir.path() + "/after";
    // script(1) in between records what each side wrote.
    const std::string script = "script -q -e -I '" + in_log + "' -O '" + out_log + "' -c 'exec " +
                               TERMINAL_DRIVER + " keys 3 3>" + report + "'; " +
                               status_then_two_bytes(status, after);
    auto kitty = KittySession::start(*x, script, dir.path() + "/kitty.err", why);
    if (!kitty) GTEST_SKIP() << why;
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
        {"shift+F10", 0x5D << 8},
        {"shift+Up", 0x48 << 8},
        {"alt+d", 0x20 << 8},
        {"alt+k", 0x25 << 8},
        {"alt+o", 0x18 << 8},
        {"d", 'd'},
        {"shift+d", 'D'},
        {"Return", 13},
        {"space", 32},
        {"Escape", 27},
        {"F1", 0x3B << 8},
        {"F11", 0x85 << 8},
        {"shift+F11", 0x87 << 8},
        {"ctrl+F12", 0x8A << 8},
        {"Insert", 0x52 << 8},
        {"Delete", 0x53 << 8},
        {"ctrl+Delete", 0x93 << 8},
        {"BackSpace", 8},
        {"ctrl+BackSpace", 127},
        {"alt+BackSpace", 0x0E << 8},
        {"Tab", 9},
        {"shift+Tab", 0x0F << 8},
        {"ctrl+Return", 10},
        {"alt+Return", 0x1C << 8},
        {"alt+Escape", 0x01 << 8},
        {"alt+1", 0x78 << 8},
        {"alt+0", 0x81 << 8},
        {"alt+shift+d", 0x20 << 8},
        {"ctrl+a", 1},
        {"ctrl+bracketleft", 27},
        {"exclam", '!'},
        {"KP_Home", 0x47 << 8},
        {"KP_Up", 0x48 << 8},
        {"KP_Enter", 13},
        {"KP_Add", '+'},
        {"ctrl+KP_Home", 0x77 << 8},
        {"ctrl+q", 17},
    };
    std::vector<std::string> names;
    std::string want = "ready\n";
    for (const auto& [name, code] : keys) {
        names.push_back(name);
        want += "key " + std::to_string(code) + "\n";
    }
    ASSERT_TRUE(kitty->send_keys(names));
    EXPECT_TRUE(wait_for(report, "key 17\n", 10s));
    EXPECT_EQ(read_all(report), want);
    ASSERT_TRUE(wait_for(status, "status", 10s));
    EXPECT_EQ(read_all(status), "status 0\n");

    // kitty answered the query, the mode was pushed, and popped at the end; the keys came as
    // the protocol's reports (Alt+D as one, not as ESC d).
    const std::string in = read_all(in_log), out = read_all(out_log);
    EXPECT_TRUE(std::regex_search(in, std::regex("\x1b\\[\\?[0-9]+u"))) << "no answer to CSI ? u";
    EXPECT_NE(in.find("\x1b[100;3u"), std::string::npos) << "Alt+D came as no key report";
    const std::size_t on = out.find("\x1b[>1u");
    ASSERT_NE(on, std::string::npos) << "the protocol was not switched on";
    EXPECT_NE(out.find("\x1b[<u", on), std::string::npos) << "the protocol was not popped";

    // The shell reads what it did before: Alt+D as ESC d, not as a key report.
    ASSERT_TRUE(kitty->send_keys({"alt+d"}));
    ASSERT_TRUE(wait_for(after, "d", 10s));
    EXPECT_EQ(read_all(after),
              "\x1b"
              "d");
    EXPECT_EQ(kitty->process().wait(10s), 0);
}

}  // namespace
}  // namespace zoetix::testing
