#pragma once
// Frames flicmake read, compared as the colours a viewer sees, pixel by pixel from the frames
// themselves: a picture of colours is never made, as each would be a fresh allocation of a
// whole frame (mapped anew under AddressSanitizer) and a checked store a pixel.

#include <array>
#include <cstdint>
#include <vector>

#include "read_frame.h"

namespace fuzzing {

// R << 16 | G << 8 | B.
inline std::uint32_t packed(const std::uint8_t* rgb) {
    return std::uint32_t(rgb[0]) << 16 | std::uint32_t(rgb[1]) << 8 | rgb[2];
}

// Calls `with` with a function of a pixel's number that gives its colour: palette lookups
// done once for the frame, and no branch on the frame's kind inside a loop over its pixels.
template <typename With>
auto with_colours(const flicmake::ReadFrame& frame, With with) {
    if (frame.indexed) {
        std::array<std::uint32_t, 256> palette;
        for (int i = 0; i < 256; ++i) palette[i] = packed(&frame.palette[3 * i]);
        const std::uint8_t* pixels = frame.pixels.data();
        return with([&](std::size_t i) { return palette[pixels[i]]; });
    }
    const std::uint8_t* rgb = frame.pixels.data();
    return with([&](std::size_t i) { return packed(rgb + 3 * i); });
}

// Whether two frames are of one size and show the same colour at every pixel.
inline bool same_colours(const flicmake::ReadFrame& a, const flicmake::ReadFrame& b) {
    if (a.width != b.width || a.height != b.height) return false;
    // The same indices in the same palette, as an FLIC read back often is: two memcmps.
    if (a.indexed && b.indexed && a.pixels == b.pixels && a.palette == b.palette) return true;
    const std::size_t area = std::size_t(a.width) * a.height;
    return with_colours(a, [&](auto colour_a) {
        return with_colours(b, [&](auto colour_b) {
            for (std::size_t i = 0; i < area; ++i) {
                if (colour_a(i) != colour_b(i)) return false;
            }
            return true;
        });
    });
}

// A run of frames that show the same picture, as its first frame for the sum of their times.
struct Shown {
    const flicmake::ReadFrame* frame;
    std::uint64_t time;
};

// `untimed` is the time of a frame without one.
inline std::vector<Shown> as_shown(const std::vector<flicmake::ReadFrame>& frames,
                                   std::uint64_t untimed) {
    std::vector<Shown> out;
    for (const flicmake::ReadFrame& f : frames) {
        const std::uint64_t t = f.time.value_or(untimed);
        if (!out.empty() && same_colours(*out.back().frame, f)) {
            out.back().time += t;
        } else {
            out.push_back({&f, t});
        }
    }
    return out;
}

}  // namespace fuzzing
