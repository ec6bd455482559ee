#pragma once
// A GIF's frame delays, in its 1/100 s, for frames timed in the file's own unit: 1/70 s
// jiffies (FLI) or milliseconds (FLC).
//
// Each delay is rounded on the running total, not on its own, so that after any number of
// frames the GIF is within 1/200 s of the file's timing. A delay of 0 is timed as the players
// time it: one jiffy, the fastest they show frames.

#include <cstdint>

namespace flicdump {

class GifDelays {
  public:
    enum class Unit { jiffy, millisecond };
    explicit GifDelays(Unit unit) : unit_(unit) {}

    // The delay, in 1/100 s, of the next frame, which the file shows for `delay` of its units
    // (flic::Decoder::delay()). May exceed what one GIF frame can hold (65535).
    std::uint64_t next(std::uint32_t delay);

  private:
    // Time is counted in 1/70000 s, which holds a jiffy, a millisecond and 1/100 s exactly.
    static constexpr std::uint64_t kPerJiffy = 1000;
    static constexpr std::uint64_t kPerMs = 70;
    static constexpr std::uint64_t kPerHundredth = 700;

    Unit unit_;
    std::uint64_t elapsed_ = 0;  // the file's time of the frames so far
    std::uint64_t written_ = 0;  // the GIF's, in 1/100 s
};

}  // namespace flicdump
