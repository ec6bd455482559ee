#pragma once
// The window's keys as the DOS keyboard gives them: characters come from text input (so the
// keyboard layout and Shift apply), the other keys from key presses.

#include <SDL.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace platform::sdl {

// The key a press gives when text input does not deliver it: Enter, Esc, Backspace, Tab,
// Ctrl with a letter, the function and cursor keys. nullopt for the rest.
std::optional<Key> dos_key_for_press(const SDL_Keysym& key);
// The keys typed as this UTF-8 text; characters code page 437 lacks are dropped.
std::vector<Key> dos_keys_for_text(std::string_view utf8);

}  // namespace platform::sdl
