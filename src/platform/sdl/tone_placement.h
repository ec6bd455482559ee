#pragma once
// Where in the sound card's stream of samples a change of tone made now belongs.
//
// The device takes samples a buffer at a time from its own thread. A change goes as far past
// the samples it last took as time has passed since it took them. A tone's end, or a change
// from one tone to the next, goes as long after the change before as the program held that
// tone, so that a tone lasts exactly as long as it was held even when the device's thread runs
// late (a loaded machine, or a driver that paces itself by sleeping); it runs at most kMaxLag
// behind the device for that, then the tone is cut short instead.

#include <cstdint>
#include <optional>

namespace platform::sdl {

class TonePlacement {
  public:
    static constexpr std::int64_t kMaxLagUs = 500'000;

    TonePlacement(int rate, int buffer_samples) : rate_(rate), buffer_samples_(buffer_samples) {}

    // The device took samples at now_us (microseconds on any steady clock).
    void filled(std::int64_t now_us) { last_fill_us_ = now_us; }
    // The sample at which a change to hz made at now_us takes effect, the device having taken
    // `rendered` samples so far.
    std::uint64_t place(std::int64_t now_us, std::uint64_t rendered, unsigned hz);

  private:
    struct Change {
        std::int64_t us;
        std::uint64_t at;
        unsigned hz;
    };
    std::int64_t samples_in(std::int64_t us) const { return us * rate_ / 1'000'000; }

    int rate_;
    int buffer_samples_;
    std::int64_t last_fill_us_ = 0;
    std::optional<Change> last_;
};

}  // namespace platform::sdl
