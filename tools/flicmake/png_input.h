#pragma once
// PNG frames: 8-bit (or fewer bits) indexed pictures keep their indices and palette; every
// other kind is read as 8-bit colours, 16-bit samples keeping their high byte and fewer bits
// spread over 0 to 255. Alpha, and tRNS's (an indexed picture's entries' alphas, or the one
// colour that is transparent, matched at the file's own depth), is laid over black, each
// component c of alpha a becoming round(c * a / 255).

#include <cstddef>
#include <cstdint>
#include <string>

#include "read_frame.h"

namespace flicmake {

// False, with `problem` saying why, when the file cannot be read or is not a good PNG.
bool read_png(const std::string& path, ReadFrame& frame, std::string& problem);
// The same from a PNG's bytes in memory; `name` stands for the file in messages.
bool read_png(const std::uint8_t* data, std::size_t size, const std::string& name, ReadFrame& frame,
              std::string& problem);

}  // namespace flicmake
