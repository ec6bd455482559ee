#include <array>
#include <vector>

#include "platform/terminal/colours.h"
#include "platform/terminal/picture_encoders.h"

namespace platform {

namespace {

void append_run(std::string& out, char sixel, int count) {
    if (count >= 4) {
        out += '!';
        out += std::to_string(count);
        out += sixel;
    } else {
        out.append(static_cast<std::size_t>(count), sixel);
    }
}

}  // namespace

void append_sixel(std::string& out, const Vga& vga, int width, int height) {
    std::vector<int> source_x(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) source_x[x] = x * Vga::kWidth / width;

    // Registers only for the colours the picture has.
    std::array<bool, 256> used{};
    for (int i = 0; i < Vga::kWidth * Vga::kHeight; ++i) used[vga.pixels()[i]] = true;

    out += "\x1bP0;1;0q\"1;1;";
    out += std::to_string(width);
    out += ';';
    out += std::to_string(height);
    for (int c = 0; c < 256; ++c) {
        if (!used[c]) continue;
        out += '#';
        out += std::to_string(c);
        out += ";2";
        for (int k = 0; k < 3; ++k) {
            out += ';';
            out += std::to_string((dac_to_8bit(vga.palette()[c * 3 + k]) * 100 + 127) / 255);
        }
    }

    std::vector<std::uint8_t> band(static_cast<std::size_t>(6 * width));
    for (int y0 = 0; y0 < height; y0 += 6) {
        std::array<int, 256> first, last;
        first.fill(width);
        last.fill(-1);
        for (int k = 0; k < 6; ++k) {
            const int y = y0 + k < height ? y0 + k : height - 1;
            const std::uint8_t* row = vga.pixels() + (y * Vga::kHeight / height) * Vga::kWidth;
            for (int x = 0; x < width; ++x) {
                const std::uint8_t c = row[source_x[x]];
                band[k * width + x] = c;
                if (x < first[c]) first[c] = x;
                if (x > last[c]) last[c] = x;
            }
        }
        bool first_colour = true;
        for (int c = 0; c < 256; ++c) {
            if (last[c] < 0) continue;
            if (!first_colour) out += '$';
            first_colour = false;
            out += '#';
            out += std::to_string(c);
            append_run(out, '?', first[c]);
            char run_char = 0;
            int run = 0;
            for (int x = first[c]; x <= last[c]; ++x) {
                int bits = 0;
                for (int k = 0; k < 6; ++k) {
                    if (band[k * width + x] == c) bits |= 1 << k;
                }
                const char s = static_cast<char>(63 + bits);
                if (s == run_char) {
                    ++run;
                } else {
                    append_run(out, run_char, run);
                    run_char = s;
                    run = 1;
                }
            }
            append_run(out, run_char, run);
        }
        out += '-';
    }
    out += "\x1b\\";
}

}  // namespace platform
