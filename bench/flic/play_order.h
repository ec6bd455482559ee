#pragma once
// The frame chunks of a FLIC file and the order a looping player plays them in, so that every
// side of a comparison decodes the same frames in the same order.

#include <cstdint>
#include <span>
#include <vector>

#include "flic/header.h"

namespace flicbench {

struct FrameBytes {
    std::uint64_t offset = 0;  // of the frame chunk's 16-byte header
    std::uint32_t size = 0;    // header included, cut to the end of the file
};

struct PlayOrder {
    flic::Header header;
    // In file order: frames 1..n, then the ring frame when there is one.
    std::vector<FrameBytes> frames;
    bool ring = false;

    // Which entry of `frames` the i-th frame played (from 0) is: 1..n, then ring, 2..n, ring,
    // ... or, without a ring frame, 1..n again.
    std::size_t at(std::uint64_t i) const;
};

// False when the file cannot be opened or one of its frames cannot be found.
bool read_play_order(std::span<const std::uint8_t> bytes, PlayOrder& order);

}  // namespace flicbench
