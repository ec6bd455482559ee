#pragma once
// The window's own 8x16 font of code page 437, used when no console font is installed.

#include "platform/sdl/console_font.h"

namespace platform::sdl {

// All 256 glyphs: the letters and signs drawn on an eight-by-eight grid and doubled in
// height, the line and block characters drawn at full size so that they join.
const CellFont& builtin_font();

}  // namespace platform::sdl
