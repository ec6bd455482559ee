#pragma once
// The least work a decoder of a FLIC file can do: follow its chunks and packets in play order,
// reading every count that says where the next packet begins, without writing a pixel. Each
// packet's place depends on the bytes before it, so this walk is the bound on how fast any
// decoder of the same bytes can go. FLI_COPY, which has no packets, is a copy of its bytes
// into an image: there memcpy is the bound.

#include <cstdint>
#include <span>
#include <vector>

#include "play_order.h"

namespace flicbench {

class PacketWalk {
  public:
    PacketWalk(std::span<const std::uint8_t> bytes, const PlayOrder& order);
    // Walks the next `count` frames of the play order; returns a sum of what was read, for the
    // caller to keep so that the walk is not optimised away. `branches`: a packet's advance
    // is chosen by a jump, which is quicker where the packets are alike and the processor
    // guesses right; otherwise by a select, quicker where they are not. The bound is the
    // faster of the two.
    std::uint64_t walk(std::uint64_t count, bool branches);

  private:
    template <bool kBranches>
    std::uint64_t walk_frame(const std::uint8_t* p, const std::uint8_t* end);

    std::span<const std::uint8_t> bytes_;
    const PlayOrder& order_;
    std::vector<std::uint8_t> image_;  // where FLI_COPY is copied to
    std::uint64_t next_ = 0;
};

}  // namespace flicbench
