/*
 * A mode change blanks pixels and palette; a refused one changes nothing.
 */
#include "platform/vga.h"

namespace platform {

void Vga::set_mode(int mode) {
    if (mode == kGraphicsMode && !graphics_available_) return;
    mode_ = mode;
    pixels_.fill(0);
    palette_.fill(0);
    changed();
}

}  // namespace platform
