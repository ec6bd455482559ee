#pragma once
// The DOS machine the program runs on: its models and the backend that presents them.
// There is one current machine; the dos:: functions act on it.
//
// Program code (state, browser, chooser, playback) reaches the machine one way: through the
// dos:: calls (platform/dos/dos.h), and where a player draws, through the model dos::vga()
// hands out (platform/machine/vga.h). It never calls current() or holds a Platform; that is
// for the dos:: layer, the process entry that builds the machine, and the tests.

#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/dos/dosfs.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/speaker.h"
#include "platform/machine/textscreen.h"
#include "platform/machine/vga.h"

namespace platform {

class Platform {
  public:
    Platform(std::unique_ptr<Backend> backend, std::string host_cwd);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    TextScreen screen;
    Keyboard keyboard;
    Vga vga;
    Speaker speaker;
    DosFs fs;

    Backend& backend() { return *backend_; }

    std::int64_t now_ms() { return backend_->now_ms(); }
    // Blocks until a key is waiting.
    void wait_for_key();
    // Waits until a key is waiting or the clock reaches deadline_ms; true when a key waits.
    bool wait_for_key_until(std::int64_t deadline_ms);
    // Shows the models as they stand, without waiting: a picture drawn in mode 0x13 is on
    // the screen as soon as it is written, as on the PC.
    void present() { backend_->wait(backend_->now_ms(), false); }
    // Waits until the clock reaches deadline_ms; keys typed meanwhile stay in the queue.
    void sleep_until(std::int64_t deadline_ms);
    // A key or the second half of an extended key is waiting (polls the backend first).
    bool key_waiting();

    void sound(unsigned hz);
    void nosound() { sound(0); }
    unsigned tone() const { return speaker.tone(); }

    // Standard output: on the text screen in text mode, on the picture in mode 0x13. Every
    // line is also kept, so that scripted runs and tests can read what was printed.
    void puts(const std::string& text);
    const std::vector<std::string>& printed() const { return printed_; }

  private:
    std::unique_ptr<Backend> backend_;
    std::vector<std::string> printed_;
};

// The machine the dos:: functions act on. A Platform is current while a CurrentPlatform
// scope holding it lives.
Platform& current();
bool has_current();

class CurrentPlatform {
  public:
    explicit CurrentPlatform(Platform& machine);
    ~CurrentPlatform();
    CurrentPlatform(const CurrentPlatform&) = delete;
    CurrentPlatform& operator=(const CurrentPlatform&) = delete;

  private:
    Platform* previous_;
};

}  // namespace platform
