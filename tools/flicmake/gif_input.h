#pragma once
// The frames of an animated GIF as a viewer shows them: each image drawn over what the frames
// before left, through its transparent colour, with its own colour table or the global one,
// and removed afterwards as its disposal method says. What no image has covered is black.
// Delays of under 2/100 s are shown as 1/10 s, as browsers do.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "read_frame.h"

namespace flicmake {

bool read_gif(const std::string& path, std::vector<ReadFrame>& frames, std::string& problem);
// The same from a GIF's bytes in memory; `name` stands for the file in messages.
bool read_gif(const std::uint8_t* data, std::size_t size, const std::string& name,
              std::vector<ReadFrame>& frames, std::string& problem);

}  // namespace flicmake
