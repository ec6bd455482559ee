#pragma once
// When each frame of a play is due. Deadlines are absolute, counted from the moment the first
// frame was shown, so a long play does not drift: n frames of one period take n periods.
//
// Time is kept in units of 1/70000 s, which holds both of the file's units exactly: a jiffy
// (1/70 s, FLI speed) is 1000 units and a millisecond (FLC speed) is 70.

#include <cstdint>

namespace zoetix {

class FrameClock {
  public:
    enum class Unit { jiffy, millisecond };

    FrameClock(Unit unit, std::int64_t start_ms) : unit_(unit), base_ms_(start_ms) {}

    // The frame shown last stays `delay` file units (0 plays at the display's pace, but no
    // faster than 70 frames a second). Returns when the next frame is due.
    //
    // Lateness is made up, so that a short stall of the system costs no time at the end; but
    // when the next frame is overdue by more than kCatchUpMs (the machine was stopped) the play
    // goes on from `now_ms` instead of rushing through the frames it missed.
    std::int64_t advance(std::uint32_t delay, std::int64_t now_ms);

    std::int64_t deadline_ms() const { return deadline_ms_; }

    static constexpr std::int64_t kCatchUpMs = 250;

  private:
    static constexpr std::int64_t kUnitsPerMs = 70;
    static constexpr std::int64_t kUnitsPerJiffy = 1000;

    Unit unit_;
    std::int64_t base_ms_;
    std::int64_t elapsed_units_ = 0;  // since base_ms_
    std::int64_t deadline_ms_ = 0;
};

}  // namespace zoetix
