#pragma once
// Keys typed into a real terminal emulator (as xdotool names them) and the PC's code for each,
// as the keyboard gives it to the program: a character, or an extended code shifted left by 8.

#include <string>
#include <utility>
#include <vector>

namespace zoetix::testing {

// The chords that each terminal sends in its own way, and the plain keys beside them; Ctrl-Q,
// which ends the terminal driver, is left for the test to type last.
inline const std::vector<std::pair<std::string, int>> kTypedChords = {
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
};

}  // namespace zoetix::testing
