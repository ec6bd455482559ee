#include "platform/sdl/sdl_keys.h"

#include "platform/cp437.h"
#include "platform/sdl/utf8.h"

namespace platform::sdl {

namespace {

std::optional<Key> cursor_key(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_HOME:
            return extended(scan::kHome);
        case SDL_SCANCODE_UP:
            return extended(scan::kUp);
        case SDL_SCANCODE_PAGEUP:
            return extended(scan::kPgUp);
        case SDL_SCANCODE_LEFT:
            return extended(scan::kLeft);
        case SDL_SCANCODE_RIGHT:
            return extended(scan::kRight);
        case SDL_SCANCODE_END:
            return extended(scan::kEnd);
        case SDL_SCANCODE_DOWN:
            return extended(scan::kDown);
        case SDL_SCANCODE_PAGEDOWN:
            return extended(scan::kPgDn);
        case SDL_SCANCODE_INSERT:
            return extended(0x52);
        case SDL_SCANCODE_DELETE:
            return extended(0x53);
        default:
            return std::nullopt;
    }
}

// The keypad without Num Lock is a second set of cursor keys.
std::optional<Key> keypad_cursor_key(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_KP_7:
            return cursor_key(SDL_SCANCODE_HOME);
        case SDL_SCANCODE_KP_8:
            return cursor_key(SDL_SCANCODE_UP);
        case SDL_SCANCODE_KP_9:
            return cursor_key(SDL_SCANCODE_PAGEUP);
        case SDL_SCANCODE_KP_4:
            return cursor_key(SDL_SCANCODE_LEFT);
        case SDL_SCANCODE_KP_6:
            return cursor_key(SDL_SCANCODE_RIGHT);
        case SDL_SCANCODE_KP_1:
            return cursor_key(SDL_SCANCODE_END);
        case SDL_SCANCODE_KP_2:
            return cursor_key(SDL_SCANCODE_DOWN);
        case SDL_SCANCODE_KP_3:
            return cursor_key(SDL_SCANCODE_PAGEDOWN);
        case SDL_SCANCODE_KP_0:
            return cursor_key(SDL_SCANCODE_INSERT);
        case SDL_SCANCODE_KP_PERIOD:
            return cursor_key(SDL_SCANCODE_DELETE);
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<Key> dos_key_for_press(const SDL_Keysym& key) {
    const SDL_Scancode code = key.scancode;
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10) {
        return extended(static_cast<std::uint8_t>(scan::kF1 + (code - SDL_SCANCODE_F1)));
    }
    if (code == SDL_SCANCODE_F12) return extended(0x86);
    if (auto k = cursor_key(code)) return k;
    if (!(key.mod & KMOD_NUM)) {
        if (auto k = keypad_cursor_key(code)) return k;
    }
    switch (code) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return character(13);
        case SDL_SCANCODE_ESCAPE:
            return character(27);
        case SDL_SCANCODE_BACKSPACE:
            return character(8);
        case SDL_SCANCODE_TAB:
            return (key.mod & KMOD_SHIFT) ? extended(0x0F) : character(9);
        default:
            break;
    }
    // Ctrl and a letter is a control character; text input gives nothing for it. The letter
    // is the layout's, so Ctrl-Q is 17 wherever Q is.
    if ((key.mod & KMOD_CTRL) && !(key.mod & KMOD_ALT) && key.sym >= SDLK_a && key.sym <= SDLK_z) {
        return character(static_cast<std::uint8_t>(key.sym - SDLK_a + 1));
    }
    return std::nullopt;
}

std::vector<Key> dos_keys_for_text(std::string_view utf8) {
    std::vector<Key> keys;
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = 0;
        bool whole = next_code_point(utf8, i, cp);
        if (!whole || cp < 0x20 || cp == 0x7F) continue;
        if (cp < 0x80) {
            keys.push_back(character(static_cast<std::uint8_t>(cp)));
        } else if (int byte = platform::unicode_to_cp437(cp); byte >= 0) {
            keys.push_back(character(static_cast<std::uint8_t>(byte)));
        }
    }
    return keys;
}

}  // namespace platform::sdl
