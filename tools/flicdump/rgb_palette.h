#pragma once
// The palette as flicdump writes it: 8-bit components, each 6-bit VGA value widened so that 0
// stays 0 and 63 becomes 255 ((v << 2) | (v >> 4)).

#include <array>
#include <cstddef>
#include <cstdint>

#include "flic/decode.h"

namespace flicdump {

using RgbPalette = std::array<std::uint8_t, 256 * 3>;

inline RgbPalette widened(const flic::Palette& palette) {
    RgbPalette out;
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<std::uint8_t>((palette[i] << 2) | (palette[i] >> 4));
    }
    return out;
}

}  // namespace flicdump
