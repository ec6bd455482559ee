#pragma once
// The frames of a FLIC file as flicmake takes them: pictures, 8-bit palettes and times.

#include <vector>

#include "flicwriter/byte_writer.h"
#include "flicwriter/movie.h"

namespace flicmakebench {

// Frames 1 to the last of `bytes`, decoded by zoetix's decoder; empty when it cannot.
std::vector<flicwriter::Shot> decoded_frames(const flicwriter::Bytes& bytes, std::uint16_t& type);

}  // namespace flicmakebench
