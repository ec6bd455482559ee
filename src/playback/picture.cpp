/*
 * Clips the image to the screen and copies the visible part row by row. The palette is loaded even
 * when no pixel is visible.
 */
#include "playback/picture.h"

#include <algorithm>
#include <cstring>

namespace zoetix {

void draw_picture(platform::Vga& vga, const flic::Decoder& decoder, int xoff, int yoff) {
    using platform::Vga;
    const long width = decoder.width();
    const long height = decoder.height();
    // Screen rectangle covered by the image, in long: offsets and sizes reach +-65535.
    const long left = std::max(0L, static_cast<long>(xoff));
    const long top = std::max(0L, static_cast<long>(yoff));
    const long right = std::min(static_cast<long>(Vga::kWidth), xoff + width);
    const long bottom = std::min(static_cast<long>(Vga::kHeight), yoff + height);
    // Wholly off the screen, right - left can be negative and would become a huge size_t in
    // memcpy.
    if (left < right && top < bottom) {
        const std::uint8_t* image = decoder.pixels();
        for (long y = top; y < bottom; ++y) {
            // With xoff -10, left is 0, so each row is read from image column 10.
            const std::uint8_t* from = image + (y - yoff) * width + (left - xoff);
            std::memcpy(vga.pixels() + y * Vga::kWidth + left, from,
                        static_cast<std::size_t>(right - left));
        }
    }
    std::memcpy(vga.palette(), decoder.palette().data(), 256 * 3);
    vga.changed();
}

}  // namespace zoetix
