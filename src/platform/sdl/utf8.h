#pragma once
// Reading UTF-8 one code point at a time, skipping what is malformed.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::sdl {

// Reads the code point at bytes[i] and moves i past it. false (i moved past the bad bytes)
// for a malformed sequence.
inline bool next_code_point(std::string_view bytes, std::size_t& i, char32_t& cp) {
    auto b = static_cast<std::uint8_t>(bytes[i++]);
    int extra = b < 0x80 ? 0 : b >= 0xF8 ? -1 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0) return false;
    cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k, ++i) {
        if (i >= bytes.size() || (static_cast<std::uint8_t>(bytes[i]) & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (static_cast<std::uint8_t>(bytes[i]) & 0x3F);
    }
    return true;
}

}  // namespace platform::sdl
