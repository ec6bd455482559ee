// The keys of a real kitty on a private X server: the backend switches the kitty keyboard
// protocol on where kitty answers its query, chords typed into kitty reach it as the PC's own
// codes, and once it has ended the shell reads plain bytes again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kitty_session.h"
#include "typed_chords.h"

namespace zoetix::testing {
namespace {

using namespace std::chrono_literals;

// Whether the terminal's answer to the keyboard protocol's query, CSI ? flags u, is in `in`.
bool has_flags_answer(const std::string& in) {
    for (std::size_t at = in.find("\x1b[?"); at != std::string::npos;
         at = in.find("\x1b[?", at + 1)) {
        std::size_t end = at + 3;
        while (end < in.size() && in[end] >= '0' && in[end] <= '9') ++end;
        if (end > at + 3 && end < in.size() && in[end] == 'u') return true;
    }
    return false;
}

class KittyKeys : public KittyTest {};

TEST_F(KittyKeys, ChordsArriveAsThePcsCodesWithTheProtocolOnAndPlainBytesAfter) {
    const std::string report = dir_.path() + "/report", in_log = dir_.path() + "/in.log",
                      out_log = dir_.path() + "/out.log", status = dir_.path() + "/status",
                      after = dir_.path() + "/after";
    // script(1) in between records what each side wrote.
    const std::string script = "script -q -e -I '" + in_log + "' -O '" + out_log + "' -c 'exec " +
                               TERMINAL_DRIVER + " keys 3 3>" + report + "'; " +
                               status_then_two_bytes(status, after);
    auto kitty = start_kitty(script);
    if (!kitty) GTEST_SKIP() << why_;
    ASSERT_TRUE(wait_for(report, "ready\n", 10s));

    // Beside the chords every terminal is tried with, the keys that kitty's protocol sends as
    // reports of its own.
    const std::vector<std::pair<std::string, int>> kitty_keys = {
        {"shift+F10", 0x5D << 8},
        {"alt+k", 0x25 << 8},
        {"alt+o", 0x18 << 8},
        {"shift+d", 'D'},
        {"Return", 13},
        {"space", 32},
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
    std::vector<std::pair<std::string, int>> keys = kTypedChords;
    keys.insert(keys.end(), kitty_keys.begin(), kitty_keys.end());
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
    EXPECT_TRUE(has_flags_answer(in)) << "no answer to CSI ? u";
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
