// The chunks that change part of the image: DELTA_FLI (LC) and DELTA_FLC (SS2).

#include <algorithm>
#include <cstring>

#include "flic/bytes.h"
#include "flic/decode.h"
#include "flic/delta_packets.h"
#include "flic/vectors.h"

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

using PacketLoop = unsigned (*)(LinePackets&, unsigned);

// The vector packet loop in use, or none without a scratch line.
PacketLoop packet_loop(const Canvas& canvas, PacketLoop sse2, PacketLoop avx2) {
    if (canvas.line == nullptr) return nullptr;
    switch (vectors_in_use()) {
        case Vectors::sse2:
            return sse2;
        case Vectors::avx2:
            return avx2;
        case Vectors::none:
            break;
    }
    return nullptr;
}

// Draws the first packets of line y with `loop`, when the line is dense enough for its copy
// (delta_packets.h) to pay and the image holds the whole copy, which reaches kLineSlack bytes
// past the line. Returns the number of packets drawn, with x and p moved on.
unsigned vector_packets(PacketLoop loop, const Canvas& canvas, std::size_t y, unsigned packets,
                        std::size_t& x, const std::uint8_t*& p, const std::uint8_t* end) {
    const std::size_t width = canvas.width;
    // A copy of the line costs about one store per 32 pixels; sparse lines go packet by packet.
    if (loop == nullptr || packets < 2 || packets * 32 < width) return 0;
    if ((y + 1) * width + kLineSlack > width * canvas.height) return 0;
    std::uint8_t* const row = canvas.pixels + y * width;
    std::memcpy(canvas.line, row, width + kLineSlack);
    LinePackets line{row, canvas.line, width, x, p, end};
    const unsigned done = loop(line, packets);
    x = line.x;
    p = line.p;
    return done;
}

}  // namespace

Outcome decode_delta_fli(Canvas canvas, const std::uint8_t* p, std::size_t size) {
    const std::uint8_t* const end = p + size;
    const std::size_t width = canvas.width;
    if (size < 4) return Outcome::ran_out;
    std::size_t y = load_u16(p);
    const unsigned lines = load_u16(p + 2);
    p += 4;
    const PacketLoop loop = packet_loop(canvas, delta_fli_packets_sse2, delta_fli_packets_avx2);
    for (unsigned line = 0; line < lines; ++line, ++y) {
        if (y >= canvas.height) return Outcome::complete;
        if (p == end) return Outcome::ran_out;
        std::uint8_t* const row = canvas.pixels + y * width;
        const unsigned packets = *p++;
        std::size_t x = 0;
        for (unsigned k = vector_packets(loop, canvas, y, packets, x, p, end); k < packets; ++k) {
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
    const PacketLoop loop = packet_loop(canvas, delta_flc_packets_sse2, delta_flc_packets_avx2);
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
        for (unsigned k = vector_packets(loop, canvas, y, word, x, p, end); k < word; ++k) {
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
