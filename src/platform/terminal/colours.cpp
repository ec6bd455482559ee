#include "platform/terminal/colours.h"

#include <array>
#include <cstdlib>

namespace platform {

namespace {

constexpr std::array<Rgb, 16> kText = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// The six levels of each component of the 256-colour cube.
constexpr std::array<int, 6> kCube = {0, 95, 135, 175, 215, 255};

int nearest_cube_level(int v) {
    int best = 0;
    for (int i = 1; i < 6; ++i) {
        if (std::abs(kCube[i] - v) < std::abs(kCube[best] - v)) best = i;
    }
    return best;
}

int distance(Rgb a, Rgb b) {
    int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

}  // namespace

Rgb text_colour_rgb(int c) {
    return kText[c & 15];
}

int ansi_colour_number(int c) {
    static constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
    return kAnsi[c & 7];
}

Rgb palette_256(int i) {
    if (i >= 232) {
        auto v = static_cast<std::uint8_t>(8 + 10 * (i - 232));
        return {v, v, v};
    }
    i -= 16;
    return {static_cast<std::uint8_t>(kCube[i / 36]), static_cast<std::uint8_t>(kCube[i / 6 % 6]),
            static_cast<std::uint8_t>(kCube[i % 6])};
}

int nearest_256(Rgb c) {
    int cube =
        16 + 36 * nearest_cube_level(c.r) + 6 * nearest_cube_level(c.g) + nearest_cube_level(c.b);
    int grey_level = ((c.r + c.g + c.b) / 3 - 3) / 10;
    if (grey_level < 0) grey_level = 0;
    if (grey_level > 23) grey_level = 23;
    int grey = 232 + grey_level;
    return distance(palette_256(grey), c) < distance(palette_256(cube), c) ? grey : cube;
}

Rgb ansi_colour_rgb(int i) {
    // ANSI numbers red as 1, the PC blue as 1: the same bits in the other order.
    static constexpr std::array<int, 8> kPc = {0, 4, 2, 6, 1, 5, 3, 7};
    return kText[kPc[i & 7] | (i & 8)];
}

int nearest_ansi(Rgb c, int count) {
    int best = 0;
    for (int i = 1; i < count; ++i) {
        if (distance(ansi_colour_rgb(i), c) < distance(ansi_colour_rgb(best), c)) best = i;
    }
    return best;
}

std::uint32_t colour_at_depth(Rgb c, ColourDepth depth) {
    switch (depth) {
        case ColourDepth::truecolor:
            return std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b;
        case ColourDepth::palette256:
            return static_cast<std::uint32_t>(nearest_256(c));
        case ColourDepth::ansi16:
            return static_cast<std::uint32_t>(nearest_ansi(c, 16));
        case ColourDepth::ansi8:
            break;
    }
    return static_cast<std::uint32_t>(nearest_ansi(c, 8));
}

void append_colour_sgr(std::string& out, bool background, std::uint32_t v, ColourDepth depth) {
    switch (depth) {
        case ColourDepth::truecolor:
            out += background ? "48;2;" : "38;2;";
            out += std::to_string(v >> 16);
            out += ';';
            out += std::to_string((v >> 8) & 255);
            out += ';';
            out += std::to_string(v & 255);
            return;
        case ColourDepth::palette256:
            out += background ? "48;5;" : "38;5;";
            out += std::to_string(v);
            return;
        case ColourDepth::ansi16:
        case ColourDepth::ansi8:
            out += std::to_string((background ? (v & 8 ? 100 : 40) : (v & 8 ? 90 : 30)) +
                                  static_cast<int>(v & 7));
            return;
    }
}

void append_rgb_sgr(std::string& out, bool background, Rgb c, ColourDepth depth) {
    append_colour_sgr(out, background, colour_at_depth(c, depth), depth);
}

}  // namespace platform
