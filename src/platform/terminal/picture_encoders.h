#pragma once
// The picture of mode 0x13 in the forms a terminal takes: a sixel image with the palette as
// colour registers, or a kitty graphics protocol image of 24-bit pixels.

#include <string>

#include "platform/machine/vga.h"

namespace platform {

// A DCS sixel image of width x height pixels (height a multiple of 6), the framebuffer
// scaled to it, nearest pixel.
void append_sixel(std::string& out, const Vga& vga, int width, int height);

// Pixels [x0, x1) x [y0, y1) of an image.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// The part r of that image, as a sixel image of its own; it leaves the pixels below its
// height (where its last band of six is cut short) as they are.
void append_sixel(std::string& out, const Vga& vga, int width, int height, PixelRect r);

// The framebuffer as kitty image 1, shown over cols x rows cells at the cursor, which stays
// where it is. Compressed where zlib is built in.
void append_kitty(std::string& out, const Vga& vga, int cols, int rows);

// Framebuffer pixels [x0, x1) x [y0, y1) written over the same pixels of kitty image 1, which
// the terminal shows again wherever it is placed (an edit of the image's first frame).
void append_kitty_part(std::string& out, const Vga& vga, int x0, int y0, int x1, int y1);

// Deletes the kitty image (and frees its data).
inline constexpr const char* kKittyDelete = "\x1b_Ga=d,d=I,i=1,q=2\x1b\\";

}  // namespace platform
