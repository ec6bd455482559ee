/*
 * Draws samples from a queue of tone changes, taking up each change just before the sample it
 * falls on. The position runs on across calls to render, so a tone may span buffers.
 */
#include "platform/machine/square_wave.h"

#include <algorithm>

namespace platform {

void SquareWave::change_at(std::uint64_t at, unsigned hz) {
    at = std::max(at, position_);
    // Keeps the queue in order of position; render looks only at its front.
    if (!changes_.empty()) at = std::max(at, changes_.back().at);
    changes_.push_back(Change{at, hz});
}

void SquareWave::apply(unsigned hz) {
    // Above half the sample rate the wave cannot be drawn; it flips every sample instead.
    hz = std::min<unsigned>(hz, static_cast<unsigned>(rate_ / 2));
    if (hz_ == 0 && hz != 0) {
        phase_ = 0;
        high_ = true;
    }
    hz_ = hz;
}

void SquareWave::render(std::span<std::int16_t> out) {
    for (auto& sample : out) {
        while (!changes_.empty() && changes_.front().at <= position_) {
            apply(changes_.front().hz);
            changes_.pop_front();
        }
        ++position_;
        if (hz_ == 0) {
            sample = 0;
            continue;
        }
        sample = high_ ? amplitude_ : static_cast<std::int16_t>(-amplitude_);
        phase_ += 2ull * hz_;
        if (phase_ >= static_cast<std::uint64_t>(rate_)) {
            // Keeping the remainder holds the average pitch exact. At a rate of 48000, 1000 Hz
            // adds 2000 a sample and flips every 24.
            phase_ -= rate_;
            high_ = !high_;
        }
    }
}

}  // namespace platform
