#pragma once
// Code page 437, the PC's character set, as Unicode: what a terminal shows for a cell's byte,
// and which byte a typed Unicode character stands for.

#include <cstdint>
#include <string>

namespace platform {

// The character the PC shows for a byte: the graphic characters for 0x01-0x1F and 0x7F,
// a space for 0x00.
char32_t cp437_to_unicode(std::uint8_t byte);

// The byte 0x80-0xFF that shows as this character, or -1 when none does. ASCII is not
// looked up here: it is its own byte.
int unicode_to_cp437(char32_t code_point);

// Appends the UTF-8 encoding of a code point.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace platform
