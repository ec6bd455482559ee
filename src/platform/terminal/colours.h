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

// How many colours a terminal shows: the eight ANSI colours, those and their bright forms
// (SGR 90-97 and 100-107), the 256-colour palette, or any 24-bit colour.
enum class ColourDepth { ansi8, ansi16, palette256, truecolor };

// The colour ANSI colour i (0..15, 8..15 the bright ones) shows: the PC's text colour of
// the same name, which is what the Linux console and most terminals' defaults show.
Rgb ansi_colour_rgb(int i);
// The ANSI colour nearest to c among the first `count` (8 or 16).
int nearest_ansi(Rgb c, int count);

// SGR parameters (without CSI and "m") for a foreground or background colour at a depth:
// the nearest colour the terminal has.
void append_rgb_sgr(std::string& out, bool background, Rgb c, ColourDepth depth);
// The same for a colour already taken to the depth: 0xRRGGBB, or the palette's index.
void append_colour_sgr(std::string& out, bool background, std::uint32_t v, ColourDepth depth);
// The room write_colour_sgr needs: "48;2;255;255;255" and two bytes past the last digit,
// which it may write over.
constexpr int kMaxColourSgr = 18;
// The parameters append_colour_sgr appends, written at p; returns where they end (the
// bytes after that up to kMaxColourSgr may have been written too).
char* write_colour_sgr(char* p, bool background, std::uint32_t v, ColourDepth depth);
// c as the terminal is told it at the depth: 0xRRGGBB, or the index of the nearest entry.
std::uint32_t colour_at_depth(Rgb c, ColourDepth depth);

}  // namespace platform
