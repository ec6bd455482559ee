#pragma once
// The window's keys as the DOS keyboard gives them: characters come from text input (so the
// keyboard layout and Shift apply), the other keys and the chords from key presses, with the
// PC's codes for Shift, Ctrl and Alt (keyboard_chords.h).

#include <SDL.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/machine/keyboard.h"

namespace platform::sdl {

// The key a press gives when text input does not deliver it: Enter, Esc, Backspace, Tab,
// the function and cursor keys with their modifiers, Ctrl with a key of the layout's (Ctrl-Q
// is 17 wherever Q is), and the left Alt with a key of the typewriter block, by its place on
// the keyboard as the PC's scan codes are (the right Alt may be AltGr, which types text).
// nullopt for the rest.
std::optional<Key> dos_key_for_press(const SDL_Keysym& key);
// Whether the press is a chord of Ctrl or Alt with a key that may also send text, which the
// chord's key stands for: that text is not typed.
bool press_replaces_text(const SDL_Keysym& key);
// The keys typed as this UTF-8 text; characters code page 437 lacks are dropped.
std::vector<Key> dos_keys_for_text(std::string_view utf8);

}  // namespace platform::sdl
