#pragma once
// The codes the PC keyboard gives for keys held with Shift, Ctrl or Alt: the BIOS's table of
// chords, shared by every backend so that the same chord gives the same key everywhere.
//
// Of several modifiers, Alt counts first, then Ctrl, then Shift, as the BIOS looks at them.
// A chord the PC has no code for (Ctrl-3, Alt-F11 on the keypad, ...) gives no key at all.

#include <cstdint>
#include <optional>

#include "platform/machine/keyboard.h"

namespace platform {

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// An extended key, named by its plain scan code (scan::kLeft, scan::kF1, ...), held with
// modifiers. Shift with the grey keys gives the plain codes; with F1 to F12 its own.
std::optional<Key> extended_chord(std::uint8_t plain_scan, Modifiers m);

// A key of the typewriter block, named by the character it types on a US keyboard (either
// case, shifted or not: 'a', 'A', '1', '!', '[', ' ', and 8, 9, 13, 27 for Backspace, Tab,
// Enter and Esc), held with modifiers. Ctrl with a letter is its control character, Alt with
// a letter or digit an extended key of the key's own code.
std::optional<Key> character_chord(char us_character, Modifiers m);

}  // namespace platform
