#include "flicwriter/line_plan.h"

#include <algorithm>
#include <limits>
#include <span>

namespace flicwriter {

namespace {

constexpr std::int32_t kNever = std::numeric_limits<std::int32_t>::max() / 2;

// How a closed state was reached: by a skip or a repeat, from an open or a closed state; a
// repeat also keeps its first unit.
constexpr std::uint32_t kFromOpen = 1;
constexpr std::uint32_t kByRepeat = 2;
std::uint32_t repeat_from(int start, bool open) {
    return static_cast<std::uint32_t>(start) << 2 | kByRepeat | (open ? kFromOpen : 0);
}

}  // namespace

template <PacketCosts costs, typename Unit>
std::span<const LineStep> LinePlanner::plan(const Unit* values, const std::uint8_t* changed,
                                            int units) {
    const std::size_t n = static_cast<std::size_t>(units);
    open_.resize(n + 1);
    closed_.resize(n + 1);
    closed_from_.resize(n + 1);
    open_from_.resize(n + 1);
    // Local copies of the array pointers: the byte stores into the arrays could otherwise alias
    // them, and they would be loaded again from memory at every unit.
    std::int32_t* const open_at = open_.data();
    std::int32_t* const closed_at = closed_.data();
    std::uint32_t* const closed_from = closed_from_.data();
    std::uint8_t* const open_from = open_from_.data();
    // The two costs at the unit reached, carried in registers; the arrays keep only the way
    // back, and the costs inside a run too long for one repeat packet.
    std::int32_t open = kNever, closed = 0;
    constexpr int max = costs.repeat_max;
    // Most lines have no run longer than one repeat packet: those are planned without a
    // branch on the pixels, each run's repeat taken at its last unit. A line that has one is
    // planned again below.
    bool long_run = false;
    {
        // Where each run of equal units ends, in a pass of its own that the compiler vectorises.
        ends_.resize(n);
        std::uint8_t* const ends = ends_.data();
        for (int i = 0; i + 1 < units; ++i) ends[i] = values[i + 1] != values[i];
        if (units > 0) ends[units - 1] = 1;
        // A run longer than a repeat packet holds a whole aligned block of 64 units without a
        // run's end; only a line that has such a block is looked at unit by unit for one.
        for (int b = 0; b + 64 <= units && !long_run; b += 64) {
            std::uint8_t any = 0;
            for (int k = 0; k < 64; ++k) any |= ends[b + k];
            long_run = any == 0;
        }
        if (long_run) {
            long_run = false;
            int length = 0;
            for (int i = 0; i < units; ++i) {
                ++length;
                long_run |= length > max;
                length = ends[i] != 0 ? 0 : length;
            }
        }
        std::int32_t run_best = kNever;
        std::uint32_t run_from = 0;
        for (int i = 0; i < units; ++i) {
            const bool best_open = open < closed;
            const std::int32_t best = best_open ? open : closed;
            const bool better = best < run_best;
            run_best = better ? best : run_best;
            run_from = better ? repeat_from(i, best_open) : run_from;
            const std::int32_t extend = open + costs.copy_unit;
            const std::int32_t start = closed + costs.copy_header + costs.copy_unit;
            open = std::min(extend, start);
            open_from[i + 1] = extend <= start;
            std::int32_t next = changed[i] ? kNever : best;
            std::uint32_t from = best_open ? kFromOpen : 0;
            const bool run_ends = ends[i] != 0;
            const std::int32_t repeat = run_best + costs.repeat_packet;
            const bool by_repeat = run_ends && repeat < next;
            next = by_repeat ? repeat : next;
            from = by_repeat ? run_from : from;
            closed_from[i + 1] = from;
            closed = next;
            run_best = run_ends ? kNever : run_best;
        }
    }
    if (long_run) {
        open = kNever;
        closed = 0;
    }
    int i = long_run ? 0 : units;
    while (i < units) {
        int end = i + 1;
        while (end < units && values[end] == values[i]) ++end;
        if (end - i <= max) {
            // A run one repeat packet covers: the cheapest state at any of its units, and one
            // packet from there to its end.
            std::int32_t run_best = kNever;
            std::uint32_t run_from = 0;
            for (; i < end; ++i) {
                const bool best_open = open < closed;
                const std::int32_t best = best_open ? open : closed;
                if (best < run_best) {
                    run_best = best;
                    run_from = repeat_from(i, best_open);
                }
                // Copying unit i: a copy already open is the cheaper on a tie, for fewer packets.
                const std::int32_t extend = open + costs.copy_unit;
                const std::int32_t start = closed + costs.copy_header + costs.copy_unit;
                open = std::min(extend, start);
                open_from[i + 1] = extend <= start;
                closed = changed[i] ? kNever : best;
                closed_from[i + 1] = best_open ? kFromOpen : 0;
            }
            if (run_best + costs.repeat_packet < closed) {
                closed = run_best + costs.repeat_packet;
                closed_from[end] = run_from;
            }
            continue;
        }
        // A longer run: each unit's repeats to the end, and of whole packets short of it.
        open_at[i] = open;
        closed_at[i] = closed;
        for (int k = i + 1; k <= end; ++k) closed_at[k] = kNever;
        for (; i < end; ++i) {
            open = open_at[i];
            closed = closed_at[i];
            const bool best_open = open < closed;
            const std::int32_t best = best_open ? open : closed;
            const std::int32_t extend = open + costs.copy_unit;
            const std::int32_t start = closed + costs.copy_header + costs.copy_unit;
            open_at[i + 1] = std::min(extend, start);
            open_from[i + 1] = extend <= start;
            if (!changed[i] && best < closed_at[i + 1]) {
                closed_at[i + 1] = best;
                closed_from[i + 1] = best_open ? kFromOpen : 0;
            }
            const int length = end - i;
            const std::int32_t cost = best + costs.repeat_packet * ((length + max - 1) / max);
            if (cost < closed_at[end]) {
                closed_at[end] = cost;
                closed_from[end] = repeat_from(i, best_open);
            }
            // Whole packets only, stopping short of the run's end: the rest may be passed over.
            const int whole = length / max * max;
            const std::int32_t shorter = best + costs.repeat_packet * (length / max);
            if (whole < length && shorter < closed_at[i + whole]) {
                closed_at[i + whole] = shorter;
                closed_from[i + whole] = repeat_from(i, best_open);
            }
        }
        open = open_at[end];
        closed = closed_at[end];
    }

    // The steps are found from the line's end, and written from the end of a buffer that holds
    // a step for every unit, so that they come out in order.
    steps_.resize(n);
    LineStep* const steps = steps_.data();
    std::size_t first = n;
    int at = units;
    bool in_copy = open < closed;
    while (at > 0) {
        LineStep step;
        if (in_copy) {
            // The whole copy at once: back to the unit whose open state started a packet.
            int start = at;
            while (open_from[start] != 0) --start;
            step = {LineStep::copy, start - 1, at - start + 1};
            in_copy = false;
            at = start - 1;
        } else {
            const std::uint32_t from = closed_from[at];
            const int start = from & kByRepeat ? static_cast<int>(from >> 2) : at - 1;
            step = {from & kByRepeat ? LineStep::repeat : LineStep::skip, start, at - start};
            in_copy = (from & kFromOpen) != 0;
            at = start;
        }
        if (first < n && step.kind != LineStep::repeat && steps[first].kind == step.kind) {
            steps[first].start = step.start;
            steps[first].length += step.length;
        } else {
            steps[--first] = step;
        }
    }
    return {steps + first, n - first};
}

template std::span<const LineStep> LinePlanner::plan<kByteRunCosts>(const std::uint8_t*,
                                                                    const std::uint8_t*, int);
template std::span<const LineStep> LinePlanner::plan<kLcCosts>(const std::uint8_t*,
                                                               const std::uint8_t*, int);
template std::span<const LineStep> LinePlanner::plan<kSs2Costs>(const std::uint16_t*,
                                                                const std::uint8_t*, int);

}  // namespace flicwriter
