#pragma once
// When a new picture of mode 0x13 is written. A terminal slower than the animation must not
// hold the play back: at a wait whose deadline has already passed, the picture is left out
// (the next frame's wait draws the newest one), and the timing goes on as it is. So that a
// play that is late at every frame still moves, a picture is drawn at the latest this long
// after the last one's write has ended.

#include <cstdint>

#include "platform/backend.h"

namespace platform {

inline constexpr std::int64_t kLongestStillMs = 250;

inline bool draw_picture_now(std::int64_t now_ms, std::int64_t deadline_ms,
                             std::int64_t last_drawn_ms) {
    if (deadline_ms == kForever || now_ms < deadline_ms) return true;
    return now_ms - last_drawn_ms >= kLongestStillMs;
}

}  // namespace platform
