/*
 * Paints the screen into an Image, from text cells or from the graphics framebuffer. Both painters
 * size the Image first, then write packed colours from a small table indexed by glyph bit or by
 * pixel value. Blinking depends only on the time passed in: blink_phase_at gives the phase that
 * paint_text takes, and next_blink_change tells when that phase will be out of date.
 */
#include "platform/sdl/screen_image.h"

#include <array>

namespace platform::sdl {

namespace {

constexpr std::array<std::uint32_t, 16> kTextColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// 70.086 Hz, in retraces per million milliseconds.
constexpr std::int64_t kRetracesPerMega = 70086;

std::int64_t retrace_at(std::int64_t ms) {
    return ms * kRetracesPerMega / 1'000'000;
}

}  // namespace

void Image::resize(int w, int h) {
    width = w;
    height = h;
    // Both painters write every pixel: what was there is not cleared first.
    pixels.resize(static_cast<std::size_t>(w) * h);
}

std::uint32_t text_colour(int index) {
    return kTextColours[index & 15];
}

BlinkPhase blink_phase_at(std::int64_t ms) {
    std::int64_t r = retrace_at(ms);
    // Retraces 0 to 7 show the cursor and 8 to 15 hide it; text shows for 0 to 15 and hides for 16
    // to 31.
    return BlinkPhase{(r / 16) % 2 == 0, (r / 8) % 2 == 0};
}

std::int64_t next_blink_change(std::int64_t ms) {
    // Text flips at multiples of 16, which are multiples of 8 too, so steps of 8 cover both. From
    // 0 ms, next is 8 and the rounded-up result 115 ms; at 114 ms the count is still 7.
    std::int64_t next = (retrace_at(ms) / 8 + 1) * 8;
    // The first millisecond whose retrace count reaches next.
    return (next * 1'000'000 + kRetracesPerMega - 1) / kRetracesPerMega;
}

void paint_text(const TextScreen& screen, const CellFont& font, BlinkPhase phase, Image& out) {
    const int fw = font.width();
    const int fh = font.height();
    out.resize(TextScreen::kColumns * fw, TextScreen::kRows * fh);
    for (int row = 1; row <= TextScreen::kRows; ++row) {
        for (int col = 1; col <= TextScreen::kColumns; ++col) {
            const Cell& cell = screen.cell(col, row);
            // Bit 7 of the attribute is the blink flag, which leaves three bits for the
            // background.
            const std::uint32_t bg = text_colour((cell.attr >> 4) & 7);
            const bool hidden = (cell.attr & 0x80) && !phase.text_on;
            // A pixel's colour by its bit, looked up rather than chosen, so that the loop has
            // no branch.
            const std::uint32_t colours[2] = {bg, hidden ? bg : text_colour(cell.attr & 15)};
            std::uint32_t* origin = &out.pixels[((row - 1) * fh) * out.width + (col - 1) * fw];
            for (int y = 0; y < fh; ++y) {
                const std::uint32_t bits = font.row(cell.ch, y);
                std::uint32_t* line = origin + y * out.width;
                for (int x = 0; x < fw; ++x) line[x] = colours[(bits >> x) & 1];
            }
        }
    }
    // The cursor is drawn over the cell in the cell's foreground colour.
    int shape = screen.cursor_shape();
    if (shape == 0 || !phase.cursor_on) return;
    // Shape 1 fills the cell; other shapes take two rows near the bottom, 13 and 14 of a 16-row
    // font.
    int first = shape == 1 ? 0 : fh - 3;
    int last = shape == 1 ? fh - 1 : fh - 2;
    if (first < 0) first = 0;
    const Cell& cell = screen.cell(screen.col(), screen.row());
    std::uint32_t colour = text_colour(cell.attr & 15);
    for (int y = first; y <= last; ++y) {
        std::uint32_t* line =
            &out.pixels[((screen.row() - 1) * fh + y) * out.width + (screen.col() - 1) * fw];
        for (int x = 0; x < fw; ++x) line[x] = colour;
    }
}

void paint_graphics(const Vga& vga, Image& out) {
    out.resize(Vga::kWidth, Vga::kHeight);
    std::array<std::uint32_t, 256> colours;
    const std::uint8_t* pal = vga.palette();
    // Converting the 256 entries once leaves a single lookup for each pixel.
    for (int i = 0; i < 256; ++i) {
        colours[i] = (std::uint32_t{widen_dac(pal[3 * i])} << 16) |
                     (std::uint32_t{widen_dac(pal[3 * i + 1])} << 8) | widen_dac(pal[3 * i + 2]);
    }
    const std::uint8_t* px = vga.pixels();
    for (std::size_t i = 0; i < out.pixels.size(); ++i) out.pixels[i] = colours[px[i]];
}

}  // namespace platform::sdl
