#pragma once
// The text screen's font: one glyph for each CP437 byte, taken from a console font file,
// found on the system when none is named, or the program's own when the system has none.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/psf_font.h"

namespace platform::sdl {

class CellFont {
  public:
    // Glyphs by the font's unicode table, or in the font's own order (the PC's) without one.
    // Line and block characters the font lacks are drawn here, since they are plain geometry.
    static CellFont from_psf(const PsfFont& font);
    // Glyphs given as rows: height of them for each of the 256 bytes, bit x pixel x.
    static CellFont from_rows(int width, int height, std::vector<std::uint32_t> rows);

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

// The directories searched for console fonts: those named in ZOETIX_FONT_PATH (separated by
// colons) when it is set, else where kbd and console-setup install them.
std::vector<std::string> console_font_dirs();

// The font named by path; with path empty, the best 8x16 console font installed, or the
// built-in font when there is none. nullopt and a one-line error naming --font when the
// named font cannot be read.
std::optional<CellFont> load_console_font(const std::string& path, std::string& error);

}  // namespace platform::sdl
