#pragma once
// The demo animations.

#include "flicwriter/file.h"

namespace makedemos {

// 320x200 FLI: rings of cycling colours behind a bouncing ball and a sliding bar.
flicwriter::File shapes_fli();
// 120x80 FLC: a small framed picture, shown in the middle of the screen.
flicwriter::File small_flc();
// 640x480 FLC: larger than the screen; the middle part shows, marked by a frame.
flicwriter::File large_flc();

}  // namespace makedemos
