#pragma once
// A frame flicmake read, as the colours a viewer sees: R, G, B of each pixel.

#include <cstdint>
#include <cstring>
#include <vector>

#include "read_frame.h"

namespace fuzzing {

inline std::vector<std::uint8_t> colours_of(const flicmake::ReadFrame& frame) {
    if (!frame.indexed) return frame.pixels;
    std::vector<std::uint8_t> rgb(3 * frame.pixels.size());
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
        std::memcpy(&rgb[3 * i], &frame.palette[3 * frame.pixels[i]], 3);
    }
    return rgb;
}

}  // namespace fuzzing
