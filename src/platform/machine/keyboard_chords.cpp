/*
 * Turns a key and the modifiers held with it into the one Key the program reads, keeping no state.
 * Extended keys go by scan code through arithmetic or a table. Typewriter keys are first reduced
 * to the character of the key unshifted, so the Alt and Ctrl lookups need just one spelling for
 * each key. An empty result means that the chord types nothing, and callers must check for it.
 */
#include "platform/machine/keyboard_chords.h"

#include <cstring>

namespace platform {

namespace {

constexpr std::uint8_t kNone = 0;

struct ExtendedRow {
    std::uint8_t plain, shift, ctrl, alt;
};

// The grey keys and the keypad without Num Lock; Shift gives the plain code.
constexpr ExtendedRow kCursorKeys[] = {
    {scan::kHome, scan::kHome, 0x77, 0x97},
    {scan::kUp, scan::kUp, 0x8D, 0x98},
    {scan::kPgUp, scan::kPgUp, 0x84, 0x99},
    {scan::kLeft, scan::kLeft, 0x73, 0x9B},
    {scan::kCenter, scan::kCenter, 0x8F, kNone},
    {scan::kRight, scan::kRight, 0x74, 0x9D},
    {scan::kEnd, scan::kEnd, 0x75, 0x9F},
    {scan::kDown, scan::kDown, 0x91, 0xA0},
    {scan::kPgDn, scan::kPgDn, 0x76, 0xA1},
    {scan::kInsert, scan::kInsert, 0x92, 0xA2},
    {scan::kDelete, scan::kDelete, 0x93, 0xA3},
    {scan::kShiftTab, scan::kShiftTab, 0x94, 0xA5},
    {scan::kF11, 0x87, 0x89, 0x8B},
    {scan::kF12, 0x88, 0x8A, 0x8C},
};

// F1 to F10 are four runs of ten codes: plain, Shift, Ctrl, Alt.
constexpr std::uint8_t kShiftF1 = 0x54, kCtrlF1 = 0x5E, kAltF1 = 0x68;

// Sets none when the chosen column holds kNone; the key returned is then {0, 0} and must be thrown
// away. The function key path can ignore none, since its codes are never 0.
Key pick(Modifiers m, std::uint8_t plain, std::uint8_t shift, std::uint8_t ctrl, std::uint8_t alt,
         bool& none) {
    const std::uint8_t code = m.alt ? alt : m.ctrl ? ctrl : m.shift ? shift : plain;
    none = code == kNone;
    return extended(code);
}

// The US keyboard's shifted characters, each above the character of its key unshifted.
constexpr const char* kShifted = "!@#$%^&*()_+{}|:\"~<>?";
// An index found in one string is used in the other, so the two must keep the same length and
// order: '{' is at 12 in kShifted, and kUnshifted[12] is '['.
constexpr const char* kUnshifted = "1234567890-=[]\\;'`,./";

char unshifted(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    if (c == 0) return 0;
    if (const char* p = std::strchr(kShifted, c)) return kUnshifted[p - kShifted];
    return c;
}

char shifted(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    if (c == 0) return 0;
    if (const char* p = std::strchr(kUnshifted, c)) return kShifted[p - kUnshifted];
    return c;
}

// Alt with a key of the typewriter block: the key's scan code, except for the digit row,
// which has codes of its own.
std::optional<Key> alt_chord(char base) {
    static constexpr const char* kRows[] = {"qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
    // Codes rise by one along a row, so the order of the characters in kRows matters: 's' is at
    // index 1 of the second row and gives 0x1E + 1 = 0x1F.
    static constexpr std::uint8_t kRowStart[] = {0x10, 0x1E, 0x2B};
    for (int r = 0; r < 3; ++r) {
        // strchr also matches the terminator, so without the test a base of 0 would be found at
        // index 12 of the first row and give 0x1C, the code of Alt-Enter.
        if (const char* p = std::strchr(kRows[r], base); p != nullptr && base != 0) {
            return extended(static_cast<std::uint8_t>(kRowStart[r] + (p - kRows[r])));
        }
    }
    // '1' gives 0x78 and '9' gives 0x80; '0' follows at 0x81, as it is last in the digit row.
    if (base >= '1' && base <= '9') return extended(static_cast<std::uint8_t>(0x78 + base - '1'));
    switch (base) {
        case '0':
            return extended(0x81);
        case '-':
            return extended(0x82);
        case '=':
            return extended(0x83);
        case ' ':
            return character(' ');  // the BIOS gives Alt-Space as a space
        case 8:
            return extended(0x0E);
        case 9:
            return extended(0xA5);
        case 13:
            return extended(0x1C);
        case 27:
            return extended(0x01);
        default:
            return std::nullopt;
    }
}

// The base is already unshifted, so '6' and '-' here stand for the keys of Ctrl-^ and Ctrl-_.
// Letters count from 1: 'c' gives 3, and 'h' gives 8, the same code as plain Backspace.
std::optional<Key> ctrl_chord(char base) {
    if (base >= 'a' && base <= 'z') return character(static_cast<std::uint8_t>(base - 'a' + 1));
    switch (base) {
        case '[':
        case 27:
            return character(27);
        case '\\':
            return character(28);
        case ']':
            return character(29);
        case '6':
            return character(30);
        case '-':
            return character(31);
        case '2':
            // The character code would be 0, which marks an extended key, so this chord goes out
            // with a scan code instead.
            return extended(scan::kCtrlAt);
        case ' ':
            return character(' ');
        case 8:
            return character(0x7F);
        case 9:
            return extended(0x94);
        case 13:
            return character(10);
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<Key> extended_chord(std::uint8_t plain_scan, Modifiers m) {
    bool none = false;
    // Covers F1 to F10 only; F11 and F12 are rows of kCursorKeys. Ctrl-F3 has i = 2 and gives 0x5E
    // + 2 = 0x60.
    if (plain_scan >= scan::kF1 && plain_scan < scan::kF1 + 10) {
        const int i = plain_scan - scan::kF1;
        return pick(m, plain_scan, static_cast<std::uint8_t>(kShiftF1 + i),
                    static_cast<std::uint8_t>(kCtrlF1 + i), static_cast<std::uint8_t>(kAltF1 + i),
                    none);
    }
    for (const ExtendedRow& r : kCursorKeys) {
        if (r.plain != plain_scan) continue;
        const Key k = pick(m, r.plain, r.shift, r.ctrl, r.alt, none);
        if (none) return std::nullopt;
        return k;
    }
    // A scan code in neither group has no known chords: it passes through plain or with Shift, and
    // gives nothing with Ctrl or Alt.
    if (m.alt || m.ctrl) return std::nullopt;
    return extended(plain_scan);
}

std::optional<Key> character_chord(char us_character, Modifiers m) {
    const char base = unshifted(us_character);
    if (m.alt) return alt_chord(base);
    if (m.ctrl) return ctrl_chord(base);
    if (base == 9 && m.shift) return extended(scan::kShiftTab);
    // Shift is applied to the character as given, not to base. One that is already shifted, such
    // as 'A' or '!', is left as it is by shifted().
    const char typed = m.shift ? shifted(us_character) : us_character;
    if (typed == 8 || typed == 9 || typed == 13 || typed == 27) {
        return character(static_cast<std::uint8_t>(typed));
    }
    // Bytes from 0x80 up are refused whether char is signed or not: they are either negative or
    // above 0x7E.
    if (typed < 0x20 || typed > 0x7E) return std::nullopt;
    return character(static_cast<std::uint8_t>(typed));
}

}  // namespace platform
