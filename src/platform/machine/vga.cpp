#include "platform/machine/vga.h"

#include <cstddef>

namespace platform {

namespace {

// The colour registers the VGA BIOS loads at a mode set to 0x13: the 16 EGA colours, 16
// greys, then nine ramps of 24 hues (three brightnesses, each at three saturations), and 8
// blacks.
constexpr std::uint8_t kEga[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

constexpr std::uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// Each ramp's five levels of a component, from its least to its full share.
constexpr std::uint8_t kRampLevels[9][5] = {
    {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
};

// The 24 hues of a ramp, from blue through magenta, red, yellow, green and cyan back towards
// blue, as the levels of red, green and blue.
constexpr std::uint8_t kHues[24][3] = {
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
};

constexpr std::array<std::uint8_t, 256 * 3> make_default_palette() {
    std::array<std::uint8_t, 256 * 3> palette{};
    std::size_t at = 0;
    for (const auto& rgb : kEga) {
        for (std::uint8_t c : rgb) palette[at++] = c;
    }
    for (std::uint8_t grey : kGreys) {
        for (int k = 0; k < 3; ++k) palette[at++] = grey;
    }
    for (const auto& levels : kRampLevels) {
        for (const auto& hue : kHues) {
            for (std::uint8_t level : hue) palette[at++] = levels[level];
        }
    }
    return palette;  // the last 8 stay black
}

constexpr std::array<std::uint8_t, 256 * 3> kDefaultPalette = make_default_palette();

}  // namespace

const std::array<std::uint8_t, 256 * 3>& Vga::default_palette() {
    return kDefaultPalette;
}

void Vga::set_mode(int mode) {
    if (mode == kGraphicsMode && !graphics_available_) return;
    mode_ = mode;
    pixels_.fill(0);
    if (mode == kGraphicsMode) {
        palette_ = kDefaultPalette;
    } else {
        palette_.fill(0);
    }
    changed();
}

}  // namespace platform
