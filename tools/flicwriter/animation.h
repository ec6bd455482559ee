#pragma once
// Whole animations from a list of pictures, with a choice of chunk types: for demo files,
// benchmarks and tests that need realistic files rather than one construct.

#include <vector>

#include "flicwriter/file.h"
#include "flicwriter/image.h"

namespace flicwriter {

struct Picture {
    Image image;
    Palette palette{};
    std::uint16_t delay = 0;  // FLC frame delay; 0 = the header's speed
};

enum class Changes {
    byte_run,   // every frame a whole BYTE_RUN image
    fli_copy,   // every frame a whole FLI_COPY image
    delta_fli,  // frame 1 BYTE_RUN, then DELTA_FLI
    delta_flc,  // frame 1 BYTE_RUN, then DELTA_FLC
};

struct Mix {
    std::uint16_t type = kFlc;
    Changes changes = Changes::delta_flc;
    std::uint16_t palette_chunk = kColor256;  // or kColor64
    bool ring = true;
};

// Frame 1 sets the whole palette and image; each later frame holds only what changed (no
// chunk at all when nothing did); the ring frame changes the last picture into the first.
File make_animation(const std::vector<Picture>& pictures, const Mix& mix, std::uint32_t speed);

}  // namespace flicwriter
