#pragma once
// Code page 437 for a terminal that does not take UTF-8: the line and block graphics as the
// DEC special graphics set (ESC ( 0), which every VT100-like terminal has, and the rest as
// the nearest plain ASCII character. Nothing above 0x7F is ever written.

#include <cstdint>

namespace platform {

struct NarrowGlyph {
    char ch;   // 0x20..0x7E
    bool dec;  // ch is to be shown from the DEC special graphics set
};

NarrowGlyph cp437_to_narrow(std::uint8_t byte);

// Switches G0 to the DEC special graphics set and back to ASCII.
inline constexpr const char* kDecGraphics = "\x1b(0";
inline constexpr const char* kAsciiGraphics = "\x1b(B";

}  // namespace platform
