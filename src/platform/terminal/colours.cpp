/*
 * Takes a 24-bit colour to what a terminal of a given depth can show and spells it as SGR
 * parameters. colour_at_depth reduces an Rgb to 0xRRGGBB or to the index of the nearest palette
 * entry by squared distance; write_colour_sgr turns that value into decimal text, and
 * append_rgb_sgr does both in turn. The reduced value does not carry its depth, so it has to be
 * written with the depth it was made for. Nothing is kept between calls but constant tables.
 */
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
        // A tie keeps the lower level: 115 is 20 away from both 95 and 135 and gives 95.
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

// From 232 on a grey ramp, 8 to 238 in steps of 10; below it a 6x6x6 cube with red as the highest
// base-6 digit. Entry 196 is 180 in the cube, digits 5, 0, 0, so (255, 0, 0). An i below 16 would
// index kCube with a negative number.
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
    // Taking off 3 before dividing rounds to the nearest step of the ramp: a mean of 12 gives
    // level 0 (8), 13 gives level 1 (18). A mean of 255 gives 25, hence the upper clamp.
    int grey_level = ((c.r + c.g + c.b) / 3 - 3) / 10;
    if (grey_level < 0) grey_level = 0;
    if (grey_level > 23) grey_level = 23;
    int grey = 232 + grey_level;
    // On equal distances the cube entry wins.
    return distance(palette_256(grey), c) < distance(palette_256(cube), c) ? grey : cube;
}

Rgb ansi_colour_rgb(int i) {
    // ANSI numbers red as 1, the PC blue as 1: the same bits in the other order.
    static constexpr std::array<int, 8> kPc = {0, 4, 2, 6, 1, 5, 3, 7};
    // Bit 3, the bright one, passes through unchanged: 9 becomes 4 | 8 = 12, the bright red.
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

namespace {

// 0..255 in decimal, each in 4 bytes: its digits, then how many there are.
constexpr std::array<std::array<char, 4>, 256> kDecimal = [] {
    std::array<std::array<char, 4>, 256> t{};
    for (int v = 0; v < 256; ++v) {
        int n = 0;
        if (v >= 100) t[v][n++] = static_cast<char>('0' + v / 100);
        if (v >= 10) t[v][n++] = static_cast<char>('0' + v / 10 % 10);
        t[v][n++] = static_cast<char>('0' + v % 10);
        t[v][3] = static_cast<char>(n);
    }
    return t;
}();

// v (0..255) in decimal: three bytes copied at once, as many kept as v has digits.
char* write_number(char* p, unsigned v) {
    const std::array<char, 4>& d = kDecimal[v & 255];
    p[0] = d[0];
    p[1] = d[1];
    p[2] = d[2];
    // Surplus bytes lie past the returned end, where the next write covers them.
    return p + d[3];
}

// The array type admits only literals of five characters; their terminating null is not copied.
char* write_text(char* p, const char (&text)[6]) {
    for (int i = 0; i < 5; ++i) *p++ = text[i];
    return p;
}

}  // namespace

char* write_colour_sgr(char* p, bool background, std::uint32_t v, ColourDepth depth) {
    switch (depth) {
        case ColourDepth::truecolor:
            p = write_text(p, background ? "48;2;" : "38;2;");
            p = write_number(p, v >> 16 & 255);
            *p++ = ';';
            p = write_number(p, v >> 8 & 255);
            *p++ = ';';
            return write_number(p, v & 255);
        case ColourDepth::palette256:
            p = write_text(p, background ? "48;5;" : "38;5;");
            return write_number(p, v & 255);
        case ColourDepth::ansi16:
        case ColourDepth::ansi8:
            break;
    }
    // Bit 3 picks the bright range: 12 gives 94 as foreground, 104 as background.
    return write_number(p, (background ? (v & 8 ? 100u : 40u) : (v & 8 ? 90u : 30u)) + (v & 7));
}

void append_colour_sgr(std::string& out, bool background, std::uint32_t v, ColourDepth depth) {
    char buf[kMaxColourSgr];
    // The returned end bounds the text, as buf has no terminating null.
    out.append(buf, write_colour_sgr(buf, background, v, depth));
}

void append_rgb_sgr(std::string& out, bool background, Rgb c, ColourDepth depth) {
    append_colour_sgr(out, background, colour_at_depth(c, depth), depth);
}

}  // namespace platform
