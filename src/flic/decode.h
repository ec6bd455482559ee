#pragma once
// Decoders for the subchunk types that change the image or the palette. Each reads only the
// `size` bytes it is given and writes only inside the canvas or palette, whatever the data
// says: runs that pass the end of a line are cut at the line's end, lines past the bottom are
// dropped.

#include <array>
#include <cstddef>
#include <cstdint>

namespace flic {

// Bytes past a line's width that the vector paths may write into a scratch line, and the
// widest vector they use.
inline constexpr std::size_t kLineSlack = 32;
// Bytes past a line's width in the scratch line: BYTE_RUN draws a run of up to 128 pixels
// whole in it from any column of the line, and a vector store may reach past that by kLineSlack.
inline constexpr std::size_t kLineScratch = 128 + kLineSlack;

// An indexed image, row by row without padding.
struct Canvas {
    std::uint8_t* pixels = nullptr;
    std::size_t width = 0;
    std::size_t height = 0;
    // Optional scratch of width + kLineScratch bytes: with it, BYTE_RUN decodes each line there
    // with whole vector stores and then copies it into place, and the delta chunks draw their
    // packets with vector stores (decode_vectors.h); without it every packet is drawn exactly,
    // byte by byte as the format reads. Both give the same pixels.
    std::uint8_t* line = nullptr;
};

// 256 entries of R, G, B, each 0..63.
using Palette = std::array<std::uint8_t, 256 * 3>;

enum class Outcome {
    complete,  // the data held everything it announced
    ran_out,   // the data ended inside a line, packet or colour: what came before is drawn
    bad,       // an opcode the format does not define: what came before is drawn
};

// COLOR_256 (components 0..255, stored as v >> 2) and COLOR_64 (components 0..63, stored as
// they are). `changed` becomes true when at least one entry is written.
Outcome decode_color_256(Palette& palette, const std::uint8_t* data, std::size_t size,
                         bool& changed);
Outcome decode_color_64(Palette& palette, const std::uint8_t* data, std::size_t size,
                        bool& changed);

void decode_black(Canvas canvas);
Outcome decode_byte_run(Canvas canvas, const std::uint8_t* data, std::size_t size);
Outcome decode_fli_copy(Canvas canvas, const std::uint8_t* data, std::size_t size);
Outcome decode_delta_fli(Canvas canvas, const std::uint8_t* data, std::size_t size);
Outcome decode_delta_flc(Canvas canvas, const std::uint8_t* data, std::size_t size);

}  // namespace flic
