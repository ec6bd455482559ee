#pragma once
// Colours as a terminal is told them: the PC's sixteen text colours, the 6-bit VGA DAC
// components as 8-bit values, and the nearest entries of the 16- and 256-colour palettes.

#include <cstdint>
#include <string>

namespace platform {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// The VGA's text colour c (0..15) as the DAC shows it.
Rgb text_colour_rgb(int c);

// ANSI colour number (0..7, red = 1) of the VGA colour c & 7 (blue = 1).
int ansi_colour_number(int c);

// A 6-bit DAC component (0..63) spread over 0..255 as the DAC's output.
inline std::uint8_t dac_to_8bit(std::uint8_t v) {
    v &= 63;
    return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}

// The entry 16..255 of the xterm 256-colour palette nearest to c.
int nearest_256(Rgb c);
// The colour that entry i (16..255) of the xterm 256-colour palette shows.
Rgb palette_256(int i);

// How a terminal is told a colour: 24-bit, or one of the 256 (pictures only).
enum class ColourDepth { ansi16, palette256, truecolor };

// SGR parameters (without CSI and "m") for a 24-bit or 256-colour foreground or background.
void append_rgb_sgr(std::string& out, bool background, Rgb c, ColourDepth depth);

}  // namespace platform
