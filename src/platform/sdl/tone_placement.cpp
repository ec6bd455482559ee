#include "platform/sdl/tone_placement.h"

#include <algorithm>

namespace platform::sdl {

std::uint64_t TonePlacement::place(std::int64_t now_us, std::uint64_t rendered, unsigned hz) {
    const std::int64_t ahead =
        std::clamp<std::int64_t>(samples_in(now_us - last_fill_us_), 0, buffer_samples_);
    std::uint64_t at = rendered + static_cast<std::uint64_t>(ahead);
    // Silence before a tone may shrink (the tone starts at once); a tone held keeps its length.
    if (last_ && last_->hz != 0) {
        const std::int64_t held = std::max<std::int64_t>(samples_in(now_us - last_->us), 0);
        const std::uint64_t chained = last_->at + static_cast<std::uint64_t>(held);
        at = std::clamp(chained, at, at + static_cast<std::uint64_t>(samples_in(kMaxLagUs)));
    }
    last_ = Change{now_us, at, hz};
    return at;
}

}  // namespace platform::sdl
