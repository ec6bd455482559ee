#pragma once
// Code page 437, the character set of the PC's text screen, as Unicode code points.

#include <cstdint>
#include <optional>

namespace platform::sdl {

// The character the PC shows for byte b (0 shows as an empty cell).
char32_t cp437_to_unicode(std::uint8_t b);
// The byte that shows code point cp, if code page 437 has it.
std::optional<std::uint8_t> unicode_to_cp437(char32_t cp);

}  // namespace platform::sdl
