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

// A pixel below the region: no colour's bit is set for it, so it stays as it is.
constexpr int kOutside = 256;

}  // namespace

void append_sixel(std::string& out, const Vga& vga, int width, int height) {
    append_sixel(out, vga, width, height, {0, 0, width, height});
}

void append_sixel(std::string& out, const Vga& vga, int width, int height, PixelRect r) {
    const int w = r.x1 - r.x0, h = r.y1 - r.y0;
    std::vector<int> source_x(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x) source_x[x] = (r.x0 + x) * Vga::kWidth / width;
    std::vector<const std::uint8_t*> source_row(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        source_row[y] = vga.pixels() + ((r.y0 + y) * Vga::kHeight / height) * Vga::kWidth;
    }

    // Registers only for the colours the region has.
    std::array<bool, 256> used{};
    for (int y = 0; y < h; ++y) {
        if (y > 0 && source_row[y] == source_row[y - 1]) continue;
        for (int x = 0; x < w; ++x) used[source_row[y][source_x[x]]] = true;
    }

    // Pixels left as they are where no colour is given (P2 = 1): a region never touches
    // what lies below it, even where its last band is cut short.
    out += "\x1bP0;1;0q\"1;1;";
    out += std::to_string(w);
    out += ';';
    out += std::to_string(h);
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

    std::vector<int> band(static_cast<std::size_t>(6 * w));
    for (int y0 = 0; y0 < h; y0 += 6) {
        std::array<int, 257> first, last;
        first.fill(w);
        last.fill(-1);
        for (int k = 0; k < 6; ++k) {
            if (y0 + k >= h) {
                for (int x = 0; x < w; ++x) band[k * w + x] = kOutside;
                continue;
            }
            const std::uint8_t* row = source_row[y0 + k];
            for (int x = 0; x < w; ++x) {
                const std::uint8_t c = row[source_x[x]];
                band[k * w + x] = c;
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
                    if (band[k * w + x] == c) bits |= 1 << k;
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
