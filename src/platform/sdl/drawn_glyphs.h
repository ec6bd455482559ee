#pragma once
// The line, shade and block characters of code page 437 drawn as geometry, so that lines and
// blocks join cell to cell at any cell size, as the VGA's own font made them.

#include <cstdint>
#include <span>

namespace platform::sdl {

// Fills rows (height of them; bit x is pixel x) with the drawing of ch in a width x height
// cell and returns true; returns false, leaving rows alone, when ch is no such character.
bool draw_geometric_glyph(std::uint8_t ch, int width, int height, std::span<std::uint32_t> rows);

}  // namespace platform::sdl
