#pragma once
// Puts a decoded frame on the 320x200 screen.

#include "flic/decoder.h"
#include "platform/machine/vga.h"

namespace zoetix {

// Copies the image to the framebuffer with its top-left corner at (xoff, yoff), drawing only
// the part that overlaps the screen, and loads the frame's palette.
void draw_picture(platform::Vga& vga, const flic::Decoder& decoder, int xoff, int yoff);

}  // namespace zoetix
