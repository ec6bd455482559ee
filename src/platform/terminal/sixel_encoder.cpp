// Sixel images of the framebuffer. The work is linear in the pixels and in the bytes written.
// A band of six rows is drawn in passes, as few as the most colours any one of its columns
// has: at each column, each of the column's colours goes on a pass of its own with its six
// bits, on the pass it had in the column before where it can, so that a pass changes colour
// only where the picture does. A pass never skips a column of its colour, which would cost
// a gap now and a return ("$") later.
// Indices of one colour are drawn as one register, so equal colours never take two passes.

#include <algorithm>
#include <array>
#include <vector>

#include "platform/terminal/colours.h"
#include "platform/terminal/picture_encoders.h"

namespace platform {

namespace {

constexpr int kMaxPasses = 6;  // a band's column has at most six colours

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

// A colour's six bits at a column of a pass: the register in the high byte, the bits in the
// low; 0 where the pass has nothing there.
using Entry = std::uint16_t;

// What one image's encoding needs, kept between images so that a frame allocates nothing.
struct Scratch {
    int width = 0;
    std::vector<Entry> passes;  // kMaxPasses x width
    std::vector<char> text;     // one band's sixels
    void fit(int w) {
        if (w <= width) return;
        width = w;
        passes.assign(static_cast<std::size_t>(kMaxPasses) * w, 0);
        // The most a band can take: at every column of every pass a colour and a sixel, and
        // a return for every pass.
        text.resize(static_cast<std::size_t>(w) * kMaxPasses * 6 + kMaxPasses * 2 + 16);
    }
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

    // Each index as the first index of its colour, and later as that colour's register.
    std::array<std::uint8_t, 256> reg;
    {
        std::array<int, 256> colour;
        const std::uint8_t* p = vga.palette();
        for (int c = 0; c < 256; ++c) {
            colour[c] = (p[c * 3] & 63) << 12 | (p[c * 3 + 1] & 63) << 6 | (p[c * 3 + 2] & 63);
            reg[c] = static_cast<std::uint8_t>(c);
            for (int d = 0; d < c; ++d) {
                if (colour[d] == colour[c]) {
                    reg[c] = static_cast<std::uint8_t>(d);
                    break;
                }
            }
        }
    }

    // Registers only for the colours the region has, numbered from 0 by how much of it
    // they cover: the colours drawn most often take the shortest numbers.
    std::array<int, 256> number{};
    std::array<int, 256> colour_of{};  // a register's palette index
    int registers = 0;
    {
        std::array<int, 256> pixels{};
        const int sx0 = source_x.front(), sx1 = source_x.back();
        for (int y = 0; y < h; ++y) {
            if (y > 0 && source_row[y] == source_row[y - 1]) continue;
            for (int x = sx0; x <= sx1; ++x) ++pixels[reg[source_row[y][x]]];
        }
        std::array<std::uint8_t, 256> by_count;
        for (int c = 0; c < 256; ++c) {
            if (pixels[c] > 0) by_count[registers++] = static_cast<std::uint8_t>(c);
        }
        std::stable_sort(by_count.begin(), by_count.begin() + registers,
                         [&pixels](int a, int b) { return pixels[a] > pixels[b]; });
        for (int i = 0; i < registers; ++i) {
            number[by_count[i]] = i;
            colour_of[i] = by_count[i];
        }
        // Indices the region does not have go to register 0, and are never drawn.
        for (int c = 0; c < 256; ++c) reg[c] = static_cast<std::uint8_t>(number[reg[c]]);
    }

    // Pixels left as they are where no colour is given (P2 = 1): a region never touches
    // what lies below it, even where its last band is cut short.
    out += "\x1bP0;1;0q\"1;1;";
    out += std::to_string(w);
    out += ';';
    out += std::to_string(h);
    {
        for (int n = 0; n < registers; ++n) {
            out += '#';
            out += std::to_string(n);
            out += ";2";
            for (int k = 0; k < 3; ++k) {
                out += ';';
                out += std::to_string(
                    (dac_to_8bit(vga.palette()[colour_of[n] * 3 + k]) * 100 + 127) / 255);
            }
        }
    }

    Entry* const passes = scratch.passes.data();
    int current = -1;  // the register the terminal draws with
    for (int y0 = 0; y0 < h; y0 += 6) {
        const int rows = std::min(6, h - y0);
        const std::uint8_t* row[6];
        for (int k = 0; k < rows; ++k) row[k] = source_row[y0 + k];

        // The band's columns onto passes.
        int pass_count = 0;
        std::array<int, kMaxPasses> last_x{};  // the last column each pass draws at
        std::array<int, kMaxPasses> held;      // the register each pass had at the column before
        held.fill(-1);
        int previous_sx = -1;
        for (int x = 0; x < w; ++x) {
            const int sx = source_x[x];
            if (sx == previous_sx) {
                // The same framebuffer column as the one before: the same sixels.
                for (int p = 0; p < pass_count; ++p) {
                    const Entry e = passes[p * w + x - 1];
                    passes[p * w + x] = e;
                    if (e != 0) last_x[p] = x;
                }
                continue;
            }
            previous_sx = sx;
            // The column's colours and their bits.
            int colours[6], bits[6], n = 0;
            for (int k = 0; k < rows; ++k) {
                const int c = reg[row[k][sx]];
                int i = 0;
                while (i < n && colours[i] != c) ++i;
                if (i == n) {
                    colours[n] = c;
                    bits[n++] = 0;
                }
                bits[i] |= 1 << k;
            }
            // Each on the pass that held it, else on the lowest pass left free.
            int pass_of[6];
            bool taken[kMaxPasses] = {};
            for (int i = 0; i < n; ++i) {
                pass_of[i] = -1;
                for (int p = 0; p < pass_count; ++p) {
                    if (held[p] == colours[i]) {
                        pass_of[i] = p;
                        taken[p] = true;
                        break;
                    }
                }
            }
            for (int i = 0; i < n; ++i) {
                if (pass_of[i] >= 0) continue;
                int p = 0;
                while (taken[p]) ++p;
                taken[p] = true;
                pass_of[i] = p;
                if (p == pass_count) {
                    // A new pass: nothing on it in the columns before.
                    std::fill_n(passes + p * w, x, Entry{0});
                    last_x[p] = -1;
                    ++pass_count;
                }
            }
            for (int p = 0; p < pass_count; ++p) passes[p * w + x] = 0;
            for (int i = 0; i < n; ++i) {
                const int p = pass_of[i];
                passes[p * w + x] = static_cast<Entry>(colours[i] << 8 | bits[i]);
                held[p] = colours[i];
                last_x[p] = x;
            }
        }

        char* const begin = scratch.text.data();
        char* p = begin;
        for (int pass = 0; pass < pass_count; ++pass) {
            if (pass > 0) *p++ = '$';
            const Entry* e = passes + pass * w;
            // Run by run: a run of one entry is one colour and one sixel.
            for (int x = 0, last = last_x[pass]; x <= last;) {
                const Entry v = e[x];
                int end = x + 1;
                while (end <= last && e[end] == v) ++end;
                if ((v & 63) != 0 && (v >> 8) != current) {
                    current = v >> 8;
                    *p++ = '#';
                    p = put_number(p, current);
                }
                p = put_run(p, static_cast<char>(63 + (v & 63)), end - x);
                x = end;
            }
        }
        *p++ = '-';
        out.append(begin, static_cast<std::size_t>(p - begin));
    }
    out += "\x1b\\";
}

}  // namespace platform
