#pragma once
// The cheapest packets for one line of a run-length chunk (BYTE_RUN, DELTA_FLI, DELTA_FLC), by
// a shortest path over the line's units (pixels, or pixel pairs for DELTA_FLC): each unit is
// passed over (deltas only, where it did not change), copied, or covered by a repeat that runs
// to the end of its run of equal units. Two states a unit, "a copy packet is open" or not, so
// the cost is linear in the line. The packet limits (lengths, skips) are applied afterwards,
// when the plan is written: splitting costs the same whatever the plan, so it does not change
// which plan is cheapest.

#include <cstdint>
#include <span>
#include <vector>

namespace flicwriter {

struct PacketCosts {
    int copy_header;    // bytes a new copy packet costs before its units
    int copy_unit;      // bytes each copied unit costs
    int repeat_packet;  // bytes a repeat packet costs
    int repeat_max;     // units one repeat packet covers at most
};

// The three chunks' costs, a template argument of the planner so that they are constants in its
// loops.
inline constexpr PacketCosts kByteRunCosts{1, 1, 2, 127};
inline constexpr PacketCosts kLcCosts{2, 1, 3, 128};
inline constexpr PacketCosts kSs2Costs{2, 2, 4, 128};

struct LineStep {
    enum Kind : std::uint8_t { skip, copy, repeat };
    Kind kind;
    int start;  // first unit
    int length;
};

class LinePlanner {
  public:
    // Plans a line of `units` values; `changed[i]` false lets unit i be passed over (BYTE_RUN:
    // all true). The steps come out in order, neighbours of one kind merged; they stay valid
    // until the next plan. Instantiated for kByteRunCosts and kLcCosts over bytes, kSs2Costs
    // over pixel pairs.
    template <PacketCosts costs, typename Unit>
    std::span<const LineStep> plan(const Unit* values, const std::uint8_t* changed, int units);

  private:
    std::vector<std::int32_t> open_;    // cost with a copy packet open after unit i - 1
    std::vector<std::int32_t> closed_;  // cost with no packet open
    std::vector<std::uint32_t> closed_from_;
    std::vector<std::uint8_t> open_from_;
    std::vector<std::uint8_t> ends_;  // 1 where a run of equal units ends
    std::vector<LineStep> steps_;
};

}  // namespace flicwriter
