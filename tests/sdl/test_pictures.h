#pragma once
// The known screens the window driver shows and the window tests expect.

#include <cstdint>

namespace zoetix::testing {

// Text: every cell a different mix of byte and colours, none blinking, except the one cell
// that blinks; the solid cursor sits on another.
inline constexpr int kBlinkCol = 10, kBlinkRow = 5;
inline constexpr std::uint8_t kBlinkAttr = 0x8E;  // blinking yellow on black
inline constexpr int kCursorCol = 40, kCursorRow = 10;
inline constexpr std::uint8_t kCursorAttr = 0x1C;  // light red on blue

inline std::uint8_t pattern_char(int col, int row) {
    return static_cast<std::uint8_t>((col * 7 + row * 13) & 0xFF);
}
inline std::uint8_t pattern_attr(int col, int row) {
    if (col == kBlinkCol && row == kBlinkRow) return kBlinkAttr;
    if (col == kCursorCol && row == kCursorRow) return kCursorAttr;
    return static_cast<std::uint8_t>((col + row * 3) & 0x7F);
}

// Mode 0x13: every column a different index from its neighbours, bands of 8 rows.
inline std::uint8_t pattern_index(int x, int y) {
    return static_cast<std::uint8_t>((x + 37 * (y / 8)) & 0xFF);
}
// Distinct 6-bit components for each of the 256 entries.
inline void pattern_palette_entry(int i, std::uint8_t rgb[3]) {
    rgb[0] = static_cast<std::uint8_t>(i & 63);
    rgb[1] = static_cast<std::uint8_t>((i >> 6) * 21);
    rgb[2] = static_cast<std::uint8_t>(63 - (i & 63));
}

}  // namespace zoetix::testing
