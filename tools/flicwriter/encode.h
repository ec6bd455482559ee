#pragma once
// Encoders from pictures to chunks. The delta encoders return nothing when the two images
// are equal, so that the frame can go without the chunk.

#include <optional>

#include "flicwriter/file.h"
#include "flicwriter/image.h"

namespace flicwriter {

Chunk black();
Chunk fli_copy(const Image& image);

// BYTE_RUN. A run of at least `min_repeat` equal pixels becomes a repeat packet of at most
// `max_repeat` pixels; other pixels go into copy packets of at most `max_copy` pixels. The
// defaults are the format's limits (127 and 128).
struct RunLimits {
    int min_repeat = 3;
    int max_repeat = 127;
    int max_copy = 128;
};
Chunk byte_run(const Image& image, RunLimits limits = {});

// DELTA_FLI (LC) and DELTA_FLC (SS2) from `before` to `after` (same size).
std::optional<Chunk> delta_fli(const Image& before, const Image& after);
std::optional<Chunk> delta_flc(const Image& before, const Image& after);

// COLOR_64 / COLOR_256 (type kColor64 or kColor256): the entries of `after` that differ from
// `before`, or all 256 in one packet (count 0) when `full`. COLOR_256 components are written
// as 8-bit values (v << 2) | (v >> 4).
std::optional<Chunk> color(std::uint16_t type, const Palette& before, const Palette& after,
                           bool full);

}  // namespace flicwriter
