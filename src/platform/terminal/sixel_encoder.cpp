// Sixel images of the framebuffer. The work is linear in the pixels and in the bytes written:
// each band of six rows is read once, into the six-bit column of every colour at every place
// it occurs, and each colour's columns are then written in order of place. Colours whose
// columns do not overlap share one pass over the band, as a painter lays strokes of several
// colours along one line, so a band costs one "$" for each layer of colours, not for each
// colour.

#include <algorithm>
#include <array>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "platform/terminal/colours.h"
#include "platform/terminal/picture_encoders.h"

namespace platform {

namespace {

char* put_number(char* p, int v) {
    char digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    while (n > 0) *p++ = digits[--n];
    return p;
}

// count sixels s; a repeat once it is shorter than the sixels themselves.
char* put_run(char* p, char s, int count) {
    if (count > 3) {
        *p++ = '!';
        p = put_number(p, count);
        *p++ = s;
    } else {
        for (int i = 0; i < count; ++i) *p++ = s;
    }
    return p;
}

// What one image's encoding needs, kept between images so that a frame allocates nothing.
struct Scratch {
    int width = 0;
    std::vector<std::uint8_t> bits;  // colour x column: the six-bit column of that colour
    std::vector<std::uint16_t> at;   // colour x n: the columns where the colour occurs
    std::vector<char> text;          // one band's sixels
    void fit(int w) {
        if (w <= width) return;
        width = w;
        bits.assign(static_cast<std::size_t>(256) * w, 0);
        at.resize(static_cast<std::size_t>(256) * w);
        // The most a band can take: six colours at every column, each with its gap and its
        // sixel, and a pass with a colour number for every colour.
        text.resize(static_cast<std::size_t>(w) * 6 * 12 + 256 * 8 + 16);
    }
};

// One colour of a band: its columns in order, and where they begin and end.
struct Stroke {
    int colour;
    int first, last;
};

}  // namespace

void append_sixel(std::string& out, const Vga& vga, int width, int height) {
    append_sixel(out, vga, width, height, {0, 0, width, height});
}

void append_sixel(std::string& out, const Vga& vga, int width, int height, PixelRect r) {
    const int w = r.x1 - r.x0, h = r.y1 - r.y0;
    if (w <= 0 || h <= 0) return;
    static thread_local Scratch scratch;
    scratch.fit(w);
    std::vector<int> source_x(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x) source_x[x] = (r.x0 + x) * Vga::kWidth / width;
    std::vector<const std::uint8_t*> source_row(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        source_row[y] = vga.pixels() + ((r.y0 + y) * Vga::kHeight / height) * Vga::kWidth;
    }

    // Registers only for the colours the region has.
    std::array<bool, 256> used{};
    {
        const int sx0 = source_x.front(), sx1 = source_x.back();
        for (int y = 0; y < h; ++y) {
            if (y > 0 && source_row[y] == source_row[y - 1]) continue;
            for (int x = sx0; x <= sx1; ++x) used[source_row[y][x]] = true;
        }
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

    std::uint8_t* const bits = scratch.bits.data();
    std::uint16_t* const at = scratch.at.data();
    std::array<int, 256> count{};
    std::vector<Stroke> strokes;
    strokes.reserve(256);
    // Passes by the column where they end, the earliest on top.
    std::priority_queue<std::pair<int, int>, std::vector<std::pair<int, int>>, std::greater<>> ends;
    std::vector<int> pass_of;
    std::vector<std::size_t> order;
    for (int y0 = 0; y0 < h; y0 += 6) {
        // The band's columns, colour by colour; colours in order of their first column.
        strokes.clear();
        const int rows = std::min(6, h - y0);
        for (int x = 0; x < w; ++x) {
            const int sx = source_x[x];
            for (int k = 0; k < rows; ++k) {
                const int c = source_row[y0 + k][sx];
                std::uint8_t& b = bits[c * w + x];
                if (b == 0) {
                    if (count[c] == 0) strokes.push_back({c, x, x});
                    at[c * w + count[c]++] = static_cast<std::uint16_t>(x);
                }
                b |= static_cast<std::uint8_t>(1 << k);
            }
        }

        // Strokes into passes, in order of where they begin: each goes on the pass that
        // ended first, where that was before it begins, else on a new one. That makes as
        // few passes as the most strokes over any one column.
        while (!ends.empty()) ends.pop();
        pass_of.resize(strokes.size());
        int passes = 0;
        for (std::size_t i = 0; i < strokes.size(); ++i) {
            Stroke& s = strokes[i];
            s.last = at[s.colour * w + count[s.colour] - 1];
            int p;
            if (!ends.empty() && ends.top().first < s.first) {
                p = ends.top().second;
                ends.pop();
            } else {
                p = passes++;
            }
            ends.push({s.last, p});
            pass_of[i] = p;
        }
        order.resize(strokes.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return pass_of[a] < pass_of[b]; });

        char* const begin = scratch.text.data();
        char* p = begin;
        int pass = 0, cursor = 0;
        for (const std::size_t i : order) {
            const Stroke& s = strokes[i];
            if (pass_of[i] != pass) {
                *p++ = '$';
                pass = pass_of[i];
                cursor = 0;
            }
            *p++ = '#';
            p = put_number(p, s.colour);
            std::uint8_t* const column = bits + s.colour * w;
            const std::uint16_t* const xs = at + s.colour * w;
            char run_char = 0;
            int run = 0;
            for (int j = 0, n = count[s.colour]; j < n; ++j) {
                const int x = xs[j];
                const char ch = static_cast<char>(63 + column[x]);
                column[x] = 0;
                if (x != cursor) {
                    p = put_run(p, run_char, run);
                    run = 0;
                    p = put_run(p, '?', x - cursor);
                }
                if (ch == run_char && run > 0) {
                    ++run;
                } else {
                    p = put_run(p, run_char, run);
                    run_char = ch;
                    run = 1;
                }
                cursor = x + 1;
            }
            p = put_run(p, run_char, run);
            count[s.colour] = 0;
        }
        *p++ = '-';
        out.append(begin, static_cast<std::size_t>(p - begin));
    }
    out += "\x1b\\";
}

}  // namespace platform
