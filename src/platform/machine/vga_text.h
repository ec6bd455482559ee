#pragma once
// Standard output on the mode 0x13 screen, as the BIOS teletype writes it: 40 columns by 25
// rows of 8x8 characters at the machine's one cursor, in white, scrolling the picture up when
// the text runs off the bottom.

#include <string_view>

#include "platform/machine/textscreen.h"
#include "platform/machine/vga.h"

namespace platform {

inline constexpr int kVgaTextColour = 15;  // white in the BIOS colours

// Writes text at the cursor of the text screen: "\n" starts the next row at column 1
// (standard output ends its lines with CR LF), "\r" goes back to column 1.
void write_vga_text(Vga& vga, TextScreen& screen, std::string_view text);

}  // namespace platform
