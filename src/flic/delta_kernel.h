#pragma once
// The packet loops of delta_packets.h, written once over a vector type. Included by one
// source file per vector width, which defines FLIC_VECTOR_TARGET (the instruction set its
// functions are compiled for) and a struct of the vector operations:
//   kWidth                  bytes in a vector (at most kLineSlack)
//   load(p)                 kWidth bytes from p
//   store(p, v)             kWidth bytes to p
//   splat8(b) / splat16(w)  a byte or a little-endian pair repeated
//   first(n)                lanes 0..n-1 set (n <= kWidth)
//   pick(m, a, b)           a where m is set, b elsewhere
//   all_if(c)               every lane set when c, none otherwise
// The only branch in a packet is for packets longer than a vector, which are drawn exactly.

#include <algorithm>
#include <cstring>

#include "flic/bytes.h"
#include "flic/delta_packets.h"

namespace flic {
namespace {

template <typename V>
FLIC_VECTOR_TARGET inline void store_packet(LinePackets& line, std::size_t length,
                                            typename V::Vector pixels) {
    const std::size_t width = line.width;
    const std::size_t x = line.x;
    // Past the end of the line the store goes at the line's end and draws nothing.
    const std::size_t at = x < width ? x : width;
    const std::size_t room = width - at;
    const std::size_t shown = length < room ? length : room;
    const auto drawn = V::pick(V::first(shown), pixels, V::load(line.old + at));
    V::store(line.row + at, drawn);
}

template <typename V>
FLIC_VECTOR_TARGET unsigned flc_packets(LinePackets& line, unsigned packets) {
    unsigned k = 0;
    for (; k < packets && line.end - line.p >= kLargestFlcPacket; ++k) {
        const std::uint8_t* p = line.p;
        line.x += p[0];
        const int n = static_cast<std::int8_t>(p[1]);
        const std::size_t length = 2 * static_cast<std::size_t>(n < 0 ? -n : n);
        if (length > V::kWidth) {
            const std::size_t shown =
                line.x >= line.width ? 0 : std::min(length, line.width - line.x);
            std::uint8_t* out = line.row + line.x;
            if (n > 0) {
                if (shown != 0) std::memcpy(out, p + 2, shown);
            } else {
                for (std::size_t i = 0; i < shown; ++i) out[i] = p[2 + (i & 1)];
            }
        } else {
            const auto pixels =
                V::pick(V::all_if(n < 0), V::splat16(load_u16(p + 2)), V::load(p + 2));
            store_packet<V>(line, length, pixels);
        }
        line.p = p + 2 + (n > 0 ? length : 0) + (n < 0 ? 2 : 0);
        line.x += length;
    }
    return k;
}

template <typename V>
FLIC_VECTOR_TARGET unsigned fli_packets(LinePackets& line, unsigned packets) {
    unsigned k = 0;
    for (; k < packets && line.end - line.p >= kLargestFliPacket; ++k) {
        const std::uint8_t* p = line.p;
        line.x += p[0];
        const int n = static_cast<std::int8_t>(p[1]);
        const std::size_t length = static_cast<std::size_t>(n < 0 ? -n : n);
        if (length > V::kWidth) {
            const std::size_t shown =
                line.x >= line.width ? 0 : std::min(length, line.width - line.x);
            std::uint8_t* out = line.row + line.x;
            if (n > 0) {
                if (shown != 0) std::memcpy(out, p + 2, shown);
            } else {
                if (shown != 0) std::memset(out, p[2], shown);
            }
        } else {
            const auto pixels = V::pick(V::all_if(n < 0), V::splat8(p[2]), V::load(p + 2));
            store_packet<V>(line, length, pixels);
        }
        line.p = p + 2 + (n > 0 ? length : 0) + (n < 0 ? 1 : 0);
        line.x += length;
    }
    return k;
}

}  // namespace
}  // namespace flic
