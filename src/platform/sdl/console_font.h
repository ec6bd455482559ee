#pragma once
// The text screen's font: one glyph for each CP437 byte, taken from a console font file and
// found on the system when none is named.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/psf_font.h"

namespace platform::sdl {

class CellFont {
  public:
    // Glyphs by the font's unicode table, or in the font's own order (the PC's) without one.
    // Block elements the font lacks are drawn here, since they are plain geometry.
    static CellFont from_psf(const PsfFont& font);

    int width() const { return width_; }
    int height() const { return height_; }
    // Row y of the glyph for byte ch: bit x is set where pixel x is foreground.
    std::uint32_t row(std::uint8_t ch, int y) const { return rows_[ch * height_ + y]; }
    // How many printable bytes had no glyph in the font and show a stand-in.
    int missing() const { return missing_; }

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> rows_;
    int missing_ = 0;
};

// The font named by path, or with path empty the best 8x16 console font installed.
// nullopt and a one-line error naming --font when there is none.
std::optional<CellFont> load_console_font(const std::string& path, std::string& error);

}  // namespace platform::sdl
