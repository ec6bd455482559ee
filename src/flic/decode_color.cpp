#include <algorithm>
#include <cstring>

#include "flic/bytes.h"
#include "flic/decode.h"

namespace flic {

namespace {

// Scales n components into place eight or 32 at a time, each byte of a 64-bit word on its own (the
// scales only shift right and mask, so no bit that one byte takes from another survives the
// mask); a palette chunk of a whole palette has 768 of them.
template <typename Scale>
void scale_components(std::uint8_t* out, const std::uint8_t* in, std::size_t n, Scale scale) {
    std::size_t k = 0;
    // Four words a turn: the compiler joins them into vector operations where it can.
    for (; k + 32 <= n; k += 32) {
        std::uint64_t v[4];
        std::memcpy(v, in + k, 32);
        for (auto& w : v) w = scale(w);
        std::memcpy(out + k, v, 32);
    }
    for (; k + 8 <= n; k += 8) {
        std::uint64_t v;
        std::memcpy(&v, in + k, 8);
        v = scale(v);
        std::memcpy(out + k, &v, 8);
    }
    if (k == n) return;
    if (n >= 8) {  // the last eight again, ending at n
        std::uint64_t v;
        std::memcpy(&v, in + n - 8, 8);
        v = scale(v);
        std::memcpy(out + n - 8, &v, 8);
        return;
    }
    for (; k < n; ++k) out[k] = static_cast<std::uint8_t>(scale(in[k]));
}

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
        scale_components(out, p, present * 3, scale);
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
                        [](std::uint64_t v) { return (v >> 2) & 0x3F3F3F3F3F3F3F3Full; });
}

Outcome decode_color_64(Palette& palette, const std::uint8_t* data, std::size_t size,
                        bool& changed) {
    // The DAC keeps the low six bits of what it is given.
    return decode_color(palette, data, size, changed,
                        [](std::uint64_t v) { return v & 0x3F3F3F3F3F3F3F3Full; });
}

}  // namespace flic
