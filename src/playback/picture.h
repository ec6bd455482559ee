#pragma once
// Puts a decoded frame on the 320x200 screen and shows it.

#include "flic/decoder.h"
#include "platform/platform.h"

namespace zoetix {

// Copies the image to the framebuffer with its top-left corner at (xoff, yoff), drawing only
// the part that overlaps the screen, and loads the frame's palette.
void draw_picture(platform::Vga& vga, const flic::Decoder& decoder, int xoff, int yoff);

// Shows what the framebuffer holds now. The display only changes where the program waits, so
// a frame that is followed by no wait (the last of a play, one whose time is already over)
// is shown by a wait that ends at once.
void show_picture(platform::Platform& machine);

}  // namespace zoetix
