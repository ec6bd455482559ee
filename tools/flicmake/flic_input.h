#pragma once
// The frames of a FLIC file as zoetix's decoder plays them, 1 to the last, each with its time.
// The palette keeps the 8 bits of an FLC's COLOR_256 chunks, which the decoder (for the VGA)
// takes to 6.

#include <cstdint>
#include <string>
#include <vector>

#include "read_frame.h"

namespace flicmake {

bool read_flic(const std::string& path, std::vector<ReadFrame>& frames, std::string& problem);
// The same from a FLIC's bytes in memory; `name` stands for the file in messages.
bool read_flic(const std::vector<std::uint8_t>& bytes, const std::string& name,
               std::vector<ReadFrame>& frames, std::string& problem);

}  // namespace flicmake
