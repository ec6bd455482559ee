#pragma once
// The speaker through the sound card: a square wave from an SDL audio device. Without an
// audio device the speaker is silent and everything else goes on.

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/machine/square_wave.h"
#include "platform/sdl/tone_placement.h"

namespace platform::sdl {

class SdlAudio {
  public:
    SdlAudio() = default;
    ~SdlAudio() { close(); }
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // false (and silence from then on) when there is no audio device.
    bool open();
    void close();
    void tone(unsigned hz);

    bool is_open() const { return device_ != 0; }
    int rate() const { return wave_ ? wave_->rate() : 0; }
    // Silent, with every change of tone made so far handed to the device.
    bool idle();

  private:
    using Clock = std::chrono::steady_clock;
    static void fill(void* self, Uint8* stream, int len);
    static std::int64_t now_us();

    bool subsystem_ = false;
    SDL_AudioDeviceID device_ = 0;
    std::optional<SquareWave> wave_;
    std::optional<TonePlacement> placement_;
};

}  // namespace platform::sdl
