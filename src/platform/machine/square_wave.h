#pragma once
// The PC speaker's sound: a square wave switched on and off at given sample positions, so that
// a tone lasts exactly as long as the program held it, whatever the sound card's buffer size.

#include <cstdint>
#include <deque>
#include <span>

namespace platform {

class SquareWave {
  public:
    SquareWave(int rate, std::int16_t amplitude) : rate_(rate), amplitude_(amplitude) {}

    // From sample position at on, a tone of hz (0: silence). Changes take effect in the order
    // made; one for a position already rendered takes effect at the next sample rendered.
    void change_at(std::uint64_t at, unsigned hz);
    void render(std::span<std::int16_t> out);

    std::uint64_t rendered() const { return position_; }
    int rate() const { return rate_; }
    // Silent, with nothing left to change.
    bool idle() const { return hz_ == 0 && changes_.empty(); }

  private:
    struct Change {
        std::uint64_t at;
        unsigned hz;
    };
    void apply(unsigned hz);

    int rate_;
    std::int16_t amplitude_;
    std::deque<Change> changes_;
    std::uint64_t position_ = 0;
    unsigned hz_ = 0;
    // The wave flips each time phase_ passes rate_; it grows by 2 * hz_ a sample.
    std::uint64_t phase_ = 0;
    bool high_ = true;
};

}  // namespace platform
