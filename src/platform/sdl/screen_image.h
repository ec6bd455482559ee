#pragma once
// The picture the PC's video card would put out, as 32-bit XRGB pixels: the text screen
// through the font and the 16 text colours, or the mode 0x13 framebuffer through the palette.

#include <cstdint>
#include <vector>

#include "platform/machine/textscreen.h"
#include "platform/machine/vga.h"
#include "platform/sdl/console_font.h"

namespace platform::sdl {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row by row

    void resize(int w, int h);
    std::uint32_t at(int x, int y) const { return pixels[y * width + x]; }
};

// The 16 colours of the text attributes.
std::uint32_t text_colour(int index);

// What blinks on the PC, and whether it is in its visible half now.
struct BlinkPhase {
    bool text_on = true;    // characters with the blink bit show their foreground
    bool cursor_on = true;  // the cursor shows
    bool operator==(const BlinkPhase&) const = default;
};

// The VGA blinks the cursor every 8 vertical retraces and text every 16, at 70 Hz.
BlinkPhase blink_phase_at(std::int64_t ms);
// The first moment after ms at which either phase changes.
std::int64_t next_blink_change(std::int64_t ms);

// 80 x 25 cells of the font's size.
void paint_text(const TextScreen& screen, const CellFont& font, BlinkPhase phase, Image& out);
// 320 x 200; 6-bit palette values widened to 8 bits as the DAC does.
void paint_graphics(const Vga& vga, Image& out);

inline std::uint8_t widen_dac(std::uint8_t v) {
    v &= 63;
    return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}

}  // namespace platform::sdl
