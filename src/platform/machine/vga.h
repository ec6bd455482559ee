#pragma once
// The VGA as the program uses it: the BIOS video mode (3 = 80x25 text, 0x13 = 320x200 in 256
// colours), the mode 0x13 framebuffer of palette indices and the 256-entry palette of 6-bit
// components.

#include <array>
#include <cstdint>

namespace platform {

class Vga {
  public:
    static constexpr int kTextMode = 0x03;
    static constexpr int kGraphicsMode = 0x13;
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 200;

    int mode() const { return mode_; }
    // Sets the mode and clears the framebuffer; mode 0x13 loads the default palette, as the
    // BIOS does at every such mode set. A mode the display cannot take leaves the mode as it
    // was.
    void set_mode(int mode);
    // Whether mode 0x13 takes (a display without it can be modelled for tests).
    void set_graphics_available(bool available) { graphics_available_ = available; }
    bool graphics_available() const { return graphics_available_; }

    std::uint8_t* pixels() { return pixels_.data(); }
    const std::uint8_t* pixels() const { return pixels_.data(); }
    std::uint8_t pixel(int x, int y) const { return pixels_[y * kWidth + x]; }
    // The colour registers after a mode set to 0x13: 256 x (R, G, B), each 0..63.
    static const std::array<std::uint8_t, 256 * 3>& default_palette();
    // 256 x (R, G, B), each 0..63.
    std::uint8_t* palette() { return palette_.data(); }
    const std::uint8_t* palette() const { return palette_.data(); }

    // Writers call this after changing pixels or palette, so that displays know a new
    // picture is there to show.
    void changed() { ++version_; }
    std::uint64_t version() const { return version_; }

  private:
    int mode_ = kTextMode;
    bool graphics_available_ = true;
    std::array<std::uint8_t, kWidth * kHeight> pixels_{};
    std::array<std::uint8_t, 256 * 3> palette_{};
    std::uint64_t version_ = 0;
};

}  // namespace platform
