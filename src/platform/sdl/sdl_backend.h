#pragma once
// The DOS machine in an SDL2 window: the text screen in an 8x16 console font and the 16 text
// colours with blink and cursor, mode 0x13 at 320x200 in its palette scaled to a 4:3 monitor
// shape, the speaker as a square wave, and the keys as the DOS keyboard gives them.
//
// Closing the window ends the program as Esc on the main screen does: the next wait or poll
// clears the text screen and throws dos::ProgramExit{0}.

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/machine/keyboard.h"
#include "platform/sdl/console_font.h"
#include "platform/sdl/screen_image.h"
#include "platform/sdl/sdl_audio.h"

namespace platform {

struct SdlOptions {
    std::string font;  // a PSF console font; empty: the best 8x16 font installed
};

// nullptr and a one-line error when there is no display to open a window on or no font.
std::unique_ptr<Backend> make_sdl_backend(const SdlOptions& options, std::string& error);

class SdlBackend : public Backend {
  public:
    static std::unique_ptr<SdlBackend> create(const SdlOptions& options, std::string& error);
    ~SdlBackend() override;

    void open(Platform& machine) override;
    void close() override;
    std::int64_t now_ms() override;
    void wait(std::int64_t deadline_ms, bool until_key) override;
    void poll() override;
    void tone(unsigned hz) override;

    // How many pictures have been put on the window.
    int presents() const { return presents_; }
    // Whether the speaker reaches a sound card.
    bool has_audio() const { return audio_.is_open(); }
    int audio_rate() const { return audio_.rate(); }
    bool audio_idle() { return audio_.idle(); }

  private:
    // What was last put on the window; a wait presents only when this would change.
    struct Shown {
        bool valid = false;
        int mode = 0;
        std::array<Cell, TextScreen::kColumns * TextScreen::kRows> cells{};
        int col = 0, row = 0, cursor_shape = 0;
        sdl::BlinkPhase phase;
        std::vector<std::uint8_t> pixels, palette;
        bool operator==(const Shown&) const = default;
    };

    SdlBackend(sdl::CellFont font, SDL_Window* window, SDL_Renderer* renderer);
    void take_events();
    void handle(const SDL_Event& event);
    // A key typed into the keyboard's buffer; a full buffer beeps.
    void type(Key k);
    Shown snapshot(std::int64_t now) const;
    // The next moment at which the picture changes by itself (blink), or kForever.
    std::int64_t next_change(std::int64_t now) const;
    void present(Shown shown, std::int64_t now);
    // Puts the picture on the window; true when it must be drawn once more.
    bool draw(const sdl::Image& image);
    void toggle_fullscreen();
    void release();

    sdl::CellFont font_;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* source_ = nullptr;  // the picture as the card puts it out
    SDL_Texture* scaled_ = nullptr;  // the picture scaled by a whole number
    int source_w_ = 0, source_h_ = 0, scaled_w_ = 0, scaled_h_ = 0;
    int out_w_ = 0, out_h_ = 0;  // the window's size in pixels at the last picture
    sdl::Image image_;
    sdl::SdlAudio audio_;
    Platform* machine_ = nullptr;
    std::chrono::steady_clock::time_point epoch_;
    Shown shown_;
    bool redraw_ = false;  // the window needs the picture again (exposed, resized)
    bool closing_ = false;
    bool released_ = false;
    std::int64_t last_present_ = 0;
    std::int64_t refresh_ms_ = 16;
    int presents_ = 0;
    bool chord_typed_ = false;      // the last key press was a chord that stands for its text
    std::int64_t beep_until_ = -1;  // the keyboard's beep for a full buffer sounds until then
    static constexpr unsigned kFullBufferBeepHz = 880;
    static constexpr std::int64_t kFullBufferBeepMs = 100;
};

}  // namespace platform
