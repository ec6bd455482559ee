#pragma once
// The packet loops of DELTA_FLC and DELTA_FLI lines with vector stores, one set per vector
// width (delta_sse2.cpp, delta_avx2.cpp), for decode_delta.cpp to choose from.
//
// A line is decoded over `old`, a copy of the image from the line's start taken before any of
// its packets is drawn, of width + kLineSlack bytes. Every short packet is one store of the
// vector's width at its column (the line's end for a packet past it): its own pixels where it
// draws, and the copy's pixels everywhere else. Packets go left to right, so a later store
// only ever covers what lies right of the packets before it, and what is left is exactly what
// the packets draw over the image as it was. The copy reaches into the next line as far as a
// store can, so those pixels go back unchanged.

#include <cstddef>
#include <cstdint>

#include "flic/decode.h"

namespace flic {

struct LinePackets {
    std::uint8_t* row;        // the line in the image
    const std::uint8_t* old;  // the copy of the image from row on
    std::size_t width;
    std::size_t x;            // the column reached
    const std::uint8_t* p;    // the next packet
    const std::uint8_t* end;  // of the chunk's data
};

// Room that the largest packet of each kind needs, so that the loops never look at the end of
// the data: a packet's two bytes and 254 (DELTA_FLC) or 127 (DELTA_FLI) more.
inline constexpr std::ptrdiff_t kLargestFlcPacket = 2 + 254;
inline constexpr std::ptrdiff_t kLargestFliPacket = 2 + 127;

// Each decodes up to `packets` packets of the line while the largest packet would still be in
// the data, and returns how many it decoded, with x and p moved on.
unsigned delta_flc_packets_sse2(LinePackets& line, unsigned packets);
unsigned delta_flc_packets_avx2(LinePackets& line, unsigned packets);
unsigned delta_fli_packets_sse2(LinePackets& line, unsigned packets);
unsigned delta_fli_packets_avx2(LinePackets& line, unsigned packets);

}  // namespace flic
