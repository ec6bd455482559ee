#pragma once
// The BYTE_RUN, DELTA_FLC and DELTA_FLI chunk decoders compiled for each vector width
// (decode_sse2.cpp, decode_avx2.cpp, decode_avx512.cpp), for decode_image.cpp and
// decode_delta.cpp to choose from: the same outcomes and pixels as decode_byte_run,
// decode_delta_flc and decode_delta_fli.
//
// A delta packet is drawn with stores of the vector's width at its column (the line's end for a
// packet past it): whole vectors of its pixels, then one store that holds its last pixels and,
// after them, the pixels of `old`. `old` is either the line itself (each last store then
// reads the image it writes back) or, for lines of many packets, where such a read would wait
// for the store just before it, a copy of the image from the line's start taken before any
// of its packets is drawn, of width + kLineSlack bytes (the canvas's scratch line). Packets go
// left to right, so a later store only ever covers what lies right of the packets before it,
// and what is left is exactly what the packets draw over the image as it was. The copy
// reaches into the next line as far as a store can, so those pixels go back unchanged. With
// AVX-512 the last store is under a byte mask and needs neither.

#include <cstddef>
#include <cstdint>

#include "flic/decode.h"

namespace flic {

Outcome byte_run_sse2(Canvas canvas, const std::uint8_t* data, std::size_t size);
Outcome byte_run_avx2(Canvas canvas, const std::uint8_t* data, std::size_t size);
Outcome byte_run_avx512(Canvas canvas, const std::uint8_t* data, std::size_t size);
Outcome delta_flc_sse2(Canvas canvas, const std::uint8_t* data, std::size_t size);
Outcome delta_flc_avx2(Canvas canvas, const std::uint8_t* data, std::size_t size);
Outcome delta_fli_sse2(Canvas canvas, const std::uint8_t* data, std::size_t size);
Outcome delta_fli_avx2(Canvas canvas, const std::uint8_t* data, std::size_t size);
Outcome delta_flc_avx512(Canvas canvas, const std::uint8_t* data, std::size_t size);
Outcome delta_fli_avx512(Canvas canvas, const std::uint8_t* data, std::size_t size);

}  // namespace flic
