#include "playback/frame_clock.h"

namespace zoetix {

std::int64_t FrameClock::advance(std::uint32_t delay, std::int64_t now_ms) {
    std::int64_t units =
        static_cast<std::int64_t>(delay) * (unit_ == Unit::jiffy ? kUnitsPerJiffy : kUnitsPerMs);
    // Speed 0: as fast as the display takes frames, but no faster than 70 a second.
    if (units == 0) units = kUnitsPerJiffy;
    elapsed_units_ += units;
    // Rounded up: a frame is never replaced before its time is over.
    deadline_ms_ = base_ms_ + (elapsed_units_ + kUnitsPerMs - 1) / kUnitsPerMs;
    if (now_ms - deadline_ms_ > kCatchUpMs) {
        base_ms_ = now_ms;
        elapsed_units_ = 0;
        deadline_ms_ = now_ms;
    }
    return deadline_ms_;
}

}  // namespace zoetix
