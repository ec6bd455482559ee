#include <algorithm>

#include "flic/bytes.h"
#include "flic/decode.h"

namespace flic {

namespace {

// Both palette chunks share one layout; only the scale of the components differs.
template <typename Scale>
Outcome decode_color(Palette& palette, const std::uint8_t* p, std::size_t size, bool& changed,
                     Scale scale) {
    const std::uint8_t* const end = p + size;
    if (size < 2) return Outcome::ran_out;
    const unsigned packets = load_u16(p);
    p += 2;
    std::size_t index = 0;
    for (unsigned i = 0; i < packets; ++i) {
        if (end - p < 2) return Outcome::ran_out;
        index += p[0];
        const std::size_t count = p[1] == 0 ? 256 : p[1];
        p += 2;
        // Colours past entry 255 have nowhere to go; nothing after them can land in range.
        if (index >= 256) return Outcome::complete;
        const std::size_t fits = std::min(count, 256 - index);
        const std::size_t present = std::min<std::size_t>(fits, (end - p) / 3);
        std::uint8_t* out = palette.data() + index * 3;
        for (std::size_t k = 0; k < present * 3; ++k) out[k] = scale(p[k]);
        if (present > 0) changed = true;
        if (present < fits) return Outcome::ran_out;
        if (fits < count) return Outcome::complete;  // the rest falls past entry 255
        p += count * 3;
        index += count;
    }
    return Outcome::complete;
}

}  // namespace

Outcome decode_color_256(Palette& palette, const std::uint8_t* data, std::size_t size,
                         bool& changed) {
    return decode_color(palette, data, size, changed,
                        [](std::uint8_t v) { return static_cast<std::uint8_t>(v >> 2); });
}

Outcome decode_color_64(Palette& palette, const std::uint8_t* data, std::size_t size,
                        bool& changed) {
    // The DAC keeps the low six bits of what it is given.
    return decode_color(palette, data, size, changed,
                        [](std::uint8_t v) { return static_cast<std::uint8_t>(v & 0x3F); });
}

}  // namespace flic
