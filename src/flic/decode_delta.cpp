// The chunks that change part of the image: DELTA_FLI (LC) and DELTA_FLC (SS2).

#include <algorithm>
#include <cstring>

#include "flic/bytes.h"
#include "flic/decode.h"

namespace flic {

namespace {

// Fills `length` pixels with the repeated pair (a, b), starting with a.
void fill_pairs(std::uint8_t* out, std::size_t length, std::uint8_t a, std::uint8_t b) {
    if (a == b) {
        std::memset(out, a, length);
        return;
    }
    std::size_t i = 0;
    for (; i + 1 < length; i += 2) {
        out[i] = a;
        out[i + 1] = b;
    }
    if (i < length) out[i] = a;
}

// Clips a run that starts at x and is `length` long to a line `width` wide.
std::size_t visible(std::size_t x, std::size_t length, std::size_t width) {
    return x >= width ? 0 : std::min(length, width - x);
}

}  // namespace

Outcome decode_delta_fli(Canvas canvas, const std::uint8_t* p, std::size_t size) {
    const std::uint8_t* const end = p + size;
    const std::size_t width = canvas.width;
    if (size < 4) return Outcome::ran_out;
    std::size_t y = load_u16(p);
    const unsigned lines = load_u16(p + 2);
    p += 4;
    for (unsigned line = 0; line < lines; ++line, ++y) {
        if (y >= canvas.height) return Outcome::complete;
        if (p == end) return Outcome::ran_out;
        std::uint8_t* const row = canvas.pixels + y * width;
        const unsigned packets = *p++;
        std::size_t x = 0;
        for (unsigned k = 0; k < packets; ++k) {
            if (end - p < 2) return Outcome::ran_out;
            x += p[0];
            const int n = static_cast<std::int8_t>(p[1]);
            p += 2;
            if (n > 0) {
                const std::size_t present = std::min<std::size_t>(n, end - p);
                const std::size_t shown = visible(x, present, width);
                if (shown != 0) std::memcpy(row + x, p, shown);
                if (present < static_cast<std::size_t>(n)) return Outcome::ran_out;
                p += n;
                x += n;
            } else if (n < 0) {
                if (p == end) return Outcome::ran_out;
                const std::size_t shown = visible(x, -n, width);
                if (shown != 0) std::memset(row + x, *p, shown);
                ++p;
                x += -n;
            }
        }
    }
    return Outcome::complete;
}

Outcome decode_delta_flc(Canvas canvas, const std::uint8_t* p, std::size_t size) {
    const std::uint8_t* const end = p + size;
    const std::size_t width = canvas.width;
    if (size < 2) return Outcome::ran_out;
    const unsigned lines = load_u16(p);
    p += 2;
    std::size_t y = 0;
    unsigned line = 0;
    while (line < lines) {
        if (y >= canvas.height) return Outcome::complete;
        if (end - p < 2) return Outcome::ran_out;
        const unsigned word = load_u16(p);
        p += 2;
        std::uint8_t* const row = canvas.pixels + y * width;
        switch (word >> 14) {
            case 3:  // line skip: the word is -skip as an s16
                y += 0x10000 - word;
                continue;
            case 2:  // the last pixel of the line, for odd widths
                if (width != 0) row[width - 1] = static_cast<std::uint8_t>(word);
                continue;
            case 1:
                return Outcome::bad;
            default:
                break;
        }
        std::size_t x = 0;
        for (unsigned k = 0; k < word; ++k) {
            if (end - p < 2) return Outcome::ran_out;
            x += p[0];
            const int n = static_cast<std::int8_t>(p[1]);
            p += 2;
            if (n > 0) {
                const std::size_t length = 2 * static_cast<std::size_t>(n);
                const std::size_t present = std::min<std::size_t>(length, end - p);
                const std::size_t shown = visible(x, present, width);
                if (shown != 0) std::memcpy(row + x, p, shown);
                if (present < length) return Outcome::ran_out;
                p += length;
                x += length;
            } else if (n < 0) {
                if (end - p < 2) return Outcome::ran_out;
                const std::size_t length = 2 * static_cast<std::size_t>(-n);
                const std::size_t shown = visible(x, length, width);
                if (shown != 0) fill_pairs(row + x, shown, p[0], p[1]);
                p += 2;
                x += length;
            }
        }
        ++y;
        ++line;
    }
    return Outcome::complete;
}

}  // namespace flic
