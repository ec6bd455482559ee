/*
 * Turns SDL key presses and text into DOS keys in two separate ways. A press goes through
 * dos_key_for_press(), which tries function keys, cursor keys, the four control keys, left Alt and
 * Ctrl in that order; text goes through dos_keys_for_text(). A plain letter gives nothing as a
 * press and arrives as text, so that it is typed once. press_replaces_text() covers the overlap,
 * where a chord's press could be followed by text as well.
 */
#include "platform/sdl/sdl_keys.h"

#include "platform/machine/cp437.h"
#include "platform/machine/keyboard_chords.h"
#include "platform/sdl/utf8.h"

namespace platform::sdl {

namespace {

// The plain scan code of a cursor or editing key: the grey keys, and the keypad without Num
// Lock, which is a second set of them.
std::uint8_t cursor_scan(SDL_Scancode code, bool num_lock) {
    switch (code) {
        case SDL_SCANCODE_HOME:
            return scan::kHome;
        case SDL_SCANCODE_UP:
            return scan::kUp;
        case SDL_SCANCODE_PAGEUP:
            return scan::kPgUp;
        case SDL_SCANCODE_LEFT:
            return scan::kLeft;
        case SDL_SCANCODE_RIGHT:
            return scan::kRight;
        case SDL_SCANCODE_END:
            return scan::kEnd;
        case SDL_SCANCODE_DOWN:
            return scan::kDown;
        case SDL_SCANCODE_PAGEDOWN:
            return scan::kPgDn;
        case SDL_SCANCODE_INSERT:
            return scan::kInsert;
        case SDL_SCANCODE_DELETE:
            return scan::kDelete;
        default:
            break;
    }
    // With Num Lock on, the keypad types digits, which arrive as text; 0 lets the caller go on.
    if (num_lock) return 0;
    switch (code) {
        case SDL_SCANCODE_KP_7:
            return scan::kHome;
        case SDL_SCANCODE_KP_8:
            return scan::kUp;
        case SDL_SCANCODE_KP_9:
            return scan::kPgUp;
        case SDL_SCANCODE_KP_4:
            return scan::kLeft;
        case SDL_SCANCODE_KP_5:
            return scan::kCenter;
        case SDL_SCANCODE_KP_6:
            return scan::kRight;
        case SDL_SCANCODE_KP_1:
            return scan::kEnd;
        case SDL_SCANCODE_KP_2:
            return scan::kDown;
        case SDL_SCANCODE_KP_3:
            return scan::kPgDn;
        case SDL_SCANCODE_KP_0:
            return scan::kInsert;
        case SDL_SCANCODE_KP_PERIOD:
            return scan::kDelete;
        default:
            return 0;
    }
}

// The character a key of the typewriter block types unshifted on a US keyboard, by its
// place: the PC's scan codes name places, not the layout's characters.
char us_character(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        // SDL numbers A to Z in a row, so D, three places on, gives 'd'.
        return static_cast<char>('a' + (code - SDL_SCANCODE_A));
    }
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
        return static_cast<char>('1' + (code - SDL_SCANCODE_1));
    }
    // SDL puts 0 after 9, so it cannot share the arithmetic above.
    switch (code) {
        case SDL_SCANCODE_0:
            return '0';
        case SDL_SCANCODE_MINUS:
            return '-';
        case SDL_SCANCODE_EQUALS:
            return '=';
        case SDL_SCANCODE_LEFTBRACKET:
            return '[';
        case SDL_SCANCODE_RIGHTBRACKET:
            return ']';
        case SDL_SCANCODE_BACKSLASH:
            return '\\';
        case SDL_SCANCODE_SEMICOLON:
            return ';';
        case SDL_SCANCODE_APOSTROPHE:
            return '\'';
        case SDL_SCANCODE_GRAVE:
            return '`';
        case SDL_SCANCODE_COMMA:
            return ',';
        case SDL_SCANCODE_PERIOD:
            return '.';
        case SDL_SCANCODE_SLASH:
            return '/';
        case SDL_SCANCODE_SPACE:
            return ' ';
        default:
            return 0;
    }
}

Modifiers modifiers_of(const SDL_Keysym& key) {
    return {(key.mod & KMOD_SHIFT) != 0, (key.mod & KMOD_CTRL) != 0, (key.mod & KMOD_ALT) != 0};
}

}  // namespace

std::optional<Key> dos_key_for_press(const SDL_Keysym& key) {
    const SDL_Scancode code = key.scancode;
    const Modifiers m = modifiers_of(key);
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10) {
        // The offset carries over: F5 is kF1 + 4. F12 is outside this run, and F11 matches no
        // test, so it gives nullopt.
        return extended_chord(static_cast<std::uint8_t>(scan::kF1 + (code - SDL_SCANCODE_F1)), m);
    }
    if (code == SDL_SCANCODE_F12) return extended_chord(scan::kF12, m);
    if (std::uint8_t s = cursor_scan(code, (key.mod & KMOD_NUM) != 0)) return extended_chord(s, m);
    switch (code) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return character_chord(13, m);
        case SDL_SCANCODE_ESCAPE:
            return character_chord(27, m);
        case SDL_SCANCODE_BACKSPACE:
            return character_chord(8, m);
        case SDL_SCANCODE_TAB:
            return character_chord(9, m);
        default:
            break;
    }
    // Tested before Ctrl, so a letter with both Ctrl and the left Alt is looked up by its place.
    if (key.mod & KMOD_LALT) {
        if (const char c = us_character(code)) return character_chord(c, m);
        return std::nullopt;
    }
    // AltGr can be reported as Ctrl with the right Alt, so that pair is left to text input. sym is
    // the layout's character; Shift is dropped, so Ctrl-Shift-Q gives the same key as Ctrl-Q.
    if ((key.mod & KMOD_CTRL) && !(key.mod & KMOD_RALT) && key.sym > 0x20 && key.sym < 0x7F) {
        return character_chord(static_cast<char>(key.sym), Modifiers{false, true, false});
    }
    return std::nullopt;
}

// Tests the place of the key, not whether a DOS key was found. With the right Alt held it is
// false, so AltGr's characters still come through as text.
bool press_replaces_text(const SDL_Keysym& key) {
    return (key.mod & (KMOD_LALT | KMOD_CTRL)) && !(key.mod & KMOD_RALT) &&
           us_character(key.scancode) != 0;
}

std::vector<Key> dos_keys_for_text(std::string_view utf8) {
    std::vector<Key> keys;
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = 0;
        // next_code_point() moves i on even when it fails, so the loop ends on malformed text too.
        bool whole = next_code_point(utf8, i, cp);
        if (!whole || cp < 0x20 || cp == 0x7F) continue;
        if (cp < 0x80) {
            keys.push_back(character(static_cast<std::uint8_t>(cp)));
        } else if (int byte = platform::unicode_to_cp437(cp); byte >= 0) {
            // U+00E9 (é) arrives as two bytes and leaves as the single code 130; a negative result
            // is no match and adds no key.
            keys.push_back(character(static_cast<std::uint8_t>(byte)));
        }
    }
    return keys;
}

}  // namespace platform::sdl
