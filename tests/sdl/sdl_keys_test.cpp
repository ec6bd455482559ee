// Characters typed as text reach the program as code page 437 bytes; key presses and their
// chords give the PC's own codes, the same as the terminal's for the same chords.

#include "platform/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace platform::sdl {
namespace {

// Each string goes through dos_keys_for_text and the resulting bytes are compared in order. A
// character of several UTF-8 bytes gives a single key: C3 A9 is U+00E9, byte 0x82. A character
// with no byte in the code page gives no key at all rather than a substitute, and a malformed byte
// is dropped without losing what follows it, so 80 71 still gives 'q'.
TEST(SdlKeys, TextBecomesCodePageBytes) {
    struct Case {
        const char* utf8;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"a", {'a'}},
        {"Zy 1", {'Z', 'y', ' ', '1'}},
        {"\xC3\xA9", {0x82}},      // é
        {"\xE2\x96\x88", {0xDB}},  // full block
        {"\xE2\x82\xAC", {}},      // the euro sign: not in the code page
        {"\x7F\x01", {}},          // control characters come from key presses
        {"\xC3", {}},              // cut short
        {"\x80q", {'q'}},          // a stray continuation byte
    };
    for (const auto& c : cases) {
        // Starts empty for each string, so an expected empty list means that no key came out.
        std::vector<std::uint8_t> got;
        for (Key k : dos_keys_for_text(c.utf8)) {
            // A scan code of 0 is required of every key made from text; the comparison after the
            // loop covers only the ascii bytes.
            EXPECT_EQ(k.scan, 0);
            got.push_back(k.ascii);
        }
        EXPECT_EQ(got, c.bytes) << c.utf8;
    }
}

// Takes the place on the keyboard (code) and the layout's meaning (sym) separately, because the
// chords depend on different ones. Ctrl follows sym: the A position with SDLK_q gives 17. Alt
// follows the position: the Q position with SDLK_a gives 0x10, the code of Alt-Q.
SDL_Keysym press(SDL_Scancode code, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    // The braces zero the fields that are not set below.
    SDL_Keysym k{};
    k.scancode = code;
    k.sym = sym;
    // A bit mask, so chords combine with |; Num Lock is a bit here too, which is how the keypad 4
    // rows differ.
    k.mod = mod;
    return k;
}

TEST(SdlKeys, PressesAndChordsGiveThePcsCodes) {
    // An empty dos means that the press gives no key itself and the character arrives as text.
    // replaces_text is true for chords on character keys, where the code stands in for the typed
    // text; it is false for keys such as F1 or Esc and for plain typing.
    struct Case {
        const char* name;
        SDL_Keysym key;
        std::optional<Key> dos;
        bool replaces_text;
    };
    // Function keys count up from a base for each modifier: Alt-F1 is 0x68, so Alt-F10 is 0x68 + 9
    // = 0x71. Alt wins over Ctrl when both are held, so Ctrl-Alt-A gives 0x1E and not 1. Right Alt
    // alone is a chord on F10 but leaves Q to its text.
    const std::vector<Case> cases = {
        {"F1", press(SDL_SCANCODE_F1, SDLK_F1), extended(0x3B), false},
        {"Shift-F1", press(SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT), extended(0x54), false},
        {"Ctrl-F1", press(SDL_SCANCODE_F1, SDLK_F1, KMOD_LCTRL), extended(0x5E), false},
        {"Alt-F1", press(SDL_SCANCODE_F1, SDLK_F1, KMOD_LALT), extended(0x68), false},
        {"Alt-F10", press(SDL_SCANCODE_F10, SDLK_F10, KMOD_RALT), extended(0x71), false},
        {"F12", press(SDL_SCANCODE_F12, SDLK_F12), extended(0x86), false},
        {"Ctrl-F12", press(SDL_SCANCODE_F12, SDLK_F12, KMOD_RCTRL), extended(0x8A), false},
        {"Ctrl-Left", press(SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL), extended(0x73), false},
        {"Ctrl-Right", press(SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_LCTRL), extended(0x74), false},
        {"Ctrl-End", press(SDL_SCANCODE_END, SDLK_END, KMOD_LCTRL), extended(0x75), false},
        {"Ctrl-PgDn", press(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_LCTRL), extended(0x76),
         false},
        {"Ctrl-Home", press(SDL_SCANCODE_HOME, SDLK_HOME, KMOD_LCTRL), extended(0x77), false},
        {"Ctrl-PgUp", press(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_LCTRL), extended(0x84), false},
        {"Ctrl-Up", press(SDL_SCANCODE_UP, SDLK_UP, KMOD_LCTRL), extended(0x8D), false},
        {"Ctrl-Down", press(SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_LCTRL), extended(0x91), false},
        {"Alt-Up", press(SDL_SCANCODE_UP, SDLK_UP, KMOD_LALT), extended(0x98), false},
        {"Alt-Left", press(SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LALT), extended(0x9B), false},
        {"Alt-Right", press(SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_LALT), extended(0x9D), false},
        {"Alt-Down", press(SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_LALT), extended(0xA0), false},
        {"Shift-Up is Up", press(SDL_SCANCODE_UP, SDLK_UP, KMOD_LSHIFT), extended(0x48), false},
        {"Ctrl-Insert", press(SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_LCTRL), extended(0x92), false},
        {"Alt-Delete", press(SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_LALT), extended(0xA3), false},
        {"keypad 4 without Num Lock, with Ctrl", press(SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_LCTRL),
         extended(0x73), false},
        {"keypad 4 with Num Lock is text", press(SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM),
         std::nullopt, false},
        {"Shift-Tab", press(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT), extended(0x0F), false},
        {"Ctrl-Tab", press(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LCTRL), extended(0x94), false},
        {"Ctrl-Enter", press(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL), character(10), false},
        {"Alt-Backspace", press(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_LALT), extended(0x0E),
         false},
        {"Esc", press(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), character(27), false},
        {"a letter is text", press(SDL_SCANCODE_A, SDLK_a), std::nullopt, false},
        {"Ctrl-Q", press(SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL), character(17), true},
        {"Ctrl-Q where the layout has Q on the A key", press(SDL_SCANCODE_A, SDLK_q, KMOD_LCTRL),
         character(17), true},
        {"Ctrl-[ is Esc", press(SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, KMOD_LCTRL),
         character(27), true},
        {"Ctrl-2 is Ctrl-@", press(SDL_SCANCODE_2, SDLK_2, KMOD_LCTRL), extended(0x03), true},
        {"Alt-D", press(SDL_SCANCODE_D, SDLK_d, KMOD_LALT), extended(0x20), true},
        {"Alt-Shift-D", press(SDL_SCANCODE_D, SDLK_d, KMOD_LALT | KMOD_LSHIFT), extended(0x20),
         true},
        {"Alt with the key in the place of Q, whatever the layout",
         press(SDL_SCANCODE_Q, SDLK_a, KMOD_LALT), extended(0x10), true},
        {"Alt-1", press(SDL_SCANCODE_1, SDLK_1, KMOD_LALT), extended(0x78), true},
        {"Alt-=", press(SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LALT), extended(0x83), true},
        {"Ctrl-Alt-A is Alt-A", press(SDL_SCANCODE_A, SDLK_a, KMOD_LALT | KMOD_LCTRL),
         extended(0x1E), true},
        {"AltGr-Q types its text", press(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT), std::nullopt, false},
    };
    for (const Case& c : cases) {
        // An empty optional equals only another empty one, so a text key that yields any code
        // fails here.
        EXPECT_EQ(dos_key_for_press(c.key), c.dos) << c.name;
        // Checked apart from the code, which does not settle it: Ctrl-Tab and Ctrl-2 both give
        // extended codes, yet only Ctrl-2 replaces text.
        EXPECT_EQ(press_replaces_text(c.key), c.replaces_text) << c.name;
    }
}

}  // namespace
}  // namespace platform::sdl
