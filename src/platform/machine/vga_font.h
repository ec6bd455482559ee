#pragma once
// An 8x8 bitmap font for printable ASCII (0x20 to 0x7E), for text on the 320x200 screen.

#include <array>
#include <cstdint>

namespace platform {

// Eight rows, top first; bit 7 is the leftmost pixel. Bytes outside the printable range give
// a blank cell.
const std::array<std::uint8_t, 8>& vga_glyph(unsigned char ch);

}  // namespace platform
