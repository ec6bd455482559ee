#pragma once
// The picture of mode 0x13 as a kitty graphics image, written as the difference to the
// picture last shown: after a first whole image, placed once, only the pixels whose colour
// changed go out, as edits of that image, one rectangle for each run of changed rows. A new
// place is the whole image again.

#include <string>

#include "platform/terminal/picture_changes.h"
#include "platform/terminal/picture_layout.h"

namespace platform {

class KittyRenderer {
  public:
    // The terminal no longer shows the image last placed.
    void invalidate() { changes_.invalidate(); }

    // Appends what brings the terminal's image to the framebuffer; the cursor is placed for
    // a whole image and stays where it is.
    void render(const Vga& vga, const PictureLayout& layout, std::string& out);

  private:
    PictureChanges changes_;
    PictureLayout layout_;
};

}  // namespace platform
