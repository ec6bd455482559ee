#include "platform/sdl/sdl_audio.h"

#include <algorithm>
#include <span>

namespace platform::sdl {

namespace {
// 48 kHz with buffers of 10 ms: a whole number of milliseconds per buffer keeps drivers that
// pace themselves by the buffer's length (the disk driver) in step with the clock.
constexpr int kRate = 48000;
constexpr int kBufferSamples = 480;
constexpr std::int16_t kAmplitude = 6000;
}  // namespace

bool SdlAudio::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kBufferSamples;
    want.callback = &SdlAudio::fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Format, channels and buffer stay ours (SDL converts and rebuffers); the rate may be the
    // device's. (Letting SDL 2.26 change the buffer size overruns the buffer it hands over.)
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        close();
        return false;
    }
    wave_.emplace(have.freq, kAmplitude);
    placement_.emplace(have.freq, have.samples);
    placement_->filled(now_us());
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudio::close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    wave_.reset();
    placement_.reset();
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

void SdlAudio::tone(unsigned hz) {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    wave_->change_at(placement_->place(now_us(), wave_->rendered(), hz), hz);
    SDL_UnlockAudioDevice(device_);
}

bool SdlAudio::idle() {
    if (device_ == 0) return true;
    SDL_LockAudioDevice(device_);
    const bool idle = wave_->idle();
    SDL_UnlockAudioDevice(device_);
    return idle;
}

std::int64_t SdlAudio::now_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
        .count();
}

void SdlAudio::fill(void* self, Uint8* stream, int len) {
    auto* audio = static_cast<SdlAudio*>(self);
    audio->placement_->filled(now_us());
    audio->wave_->render(
        std::span(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(len) / 2));
}

}  // namespace platform::sdl
