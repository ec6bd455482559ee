#pragma once
// Whole animations as small as the format makes them, from the frames a viewer is to see:
// what flicmake writes. Frame 1 is a whole picture and every later frame, and the ring frame
// that turns the last back into the first, the smallest change from the frame before (see
// smallest.h), with only the palette entries that changed.
//
// Times: an FLC's header speed is the most common frame time and every other frame carries its
// own in the frame's delay field. FLI frames have no time of their own, so the header speed is
// the largest time that divides every frame's, and a frame that stays longer is followed by
// empty frames.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "flicwriter/file.h"
#include "flicwriter/image.h"

namespace flicwriter {

// 256 x (R, G, B), each 0..255. An FLI holds 6 bits a component: there each value must be the
// widened form (v << 2) | (v >> 4) of a 6-bit v.
using RgbPalette = std::array<std::uint8_t, 256 * 3>;

struct Shot {
    Image image;
    RgbPalette palette{};
    std::uint32_t time = 0;  // how long it shows: jiffies (FLI) or milliseconds (FLC)
};

// 8-bit components that an FLI's 6-bit palette holds exactly.
inline bool six_bit_exact(std::uint8_t v) {
    const unsigned six = v >> 2;
    return ((six << 2) | (six >> 4)) == v;
}
inline std::uint8_t widened(std::uint8_t six) {
    return static_cast<std::uint8_t>((six << 2) | (six >> 4));
}

// `type` kFli or kFlc. Nothing, with `problem` saying why, for no frames, frames of different
// sizes, an FLI not 320x200 or with a colour 6 bits cannot hold, or more frames than a header
// counts.
std::optional<File> encode_movie(const std::vector<Shot>& shots, std::uint16_t type,
                                 std::string& problem);

}  // namespace flicwriter
