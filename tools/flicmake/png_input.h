#pragma once
// PNG frames: 8-bit (or fewer bits) indexed pictures keep their indices and palette; every
// other kind is read as colours, with alpha laid over black.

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
