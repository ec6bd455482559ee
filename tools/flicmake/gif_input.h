#pragma once
// The frames of an animated GIF as a viewer shows them: each image drawn over what the frames
// before left, through its transparent colour, with its own colour table or the global one,
// and removed afterwards as its disposal method says. What no image has covered is black.
// Delays of under 2/100 s are shown as 1/10 s, as browsers do.

#include <string>
#include <vector>

#include "read_frame.h"

namespace flicmake {

bool read_gif(const std::string& path, std::vector<ReadFrame>& frames, std::string& problem);

}  // namespace flicmake
