#pragma once
// Console fonts in the PSF format of the Linux console (versions 1 and 2), as the kbd and
// console-setup packages ship them, usually gzip-compressed.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::sdl {

struct PsfFont {
    int width = 0;
    int height = 0;
    int glyph_count = 0;
    // Each glyph is height rows of row_bytes() bytes, the leftmost pixel in the top bit.
    std::vector<std::uint8_t> bitmaps;
    // The glyph for each code point the font's unicode table names; empty without a table.
    std::unordered_map<char32_t, int> glyph_of;

    int row_bytes() const { return (width + 7) / 8; }
    bool pixel(int glyph, int x, int y) const;
};

// Fonts of more than this many pixels a side are not console fonts.
inline constexpr int kMaxGlyphSide = 32;

// nullopt with the reason in problem when the bytes are not a whole, sane PSF font.
std::optional<PsfFont> parse_psf(std::span<const std::uint8_t> bytes, std::string& problem);
// Reads a PSF file, gzip-compressed or plain. Only a plain file is read (a FIFO, device,
// socket or directory is refused with what it is); opening it never waits.
std::optional<PsfFont> read_psf_file(const std::string& path, std::string& problem);

}  // namespace platform::sdl
