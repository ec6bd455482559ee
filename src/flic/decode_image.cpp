// The chunks that replace the whole image: BLACK, FLI_COPY and BYTE_RUN.

#include <algorithm>
#include <cstring>

#include "flic/decode.h"

namespace flic {

void decode_black(Canvas canvas) {
    if (canvas.width * canvas.height != 0) {
        std::memset(canvas.pixels, 0, canvas.width * canvas.height);
    }
}

Outcome decode_fli_copy(Canvas canvas, const std::uint8_t* data, std::size_t size) {
    const std::size_t area = canvas.width * canvas.height;
    const std::size_t n = std::min(area, size);
    if (n != 0) std::memcpy(canvas.pixels, data, n);
    return n < area ? Outcome::ran_out : Outcome::complete;
}

Outcome decode_byte_run(Canvas canvas, const std::uint8_t* p, std::size_t size) {
    const std::uint8_t* const end = p + size;
    const std::size_t width = canvas.width;
    std::uint8_t* row = canvas.pixels;
    for (std::size_t y = 0; y < canvas.height; ++y, row += width) {
        // The line's packet count: unreliable for wide lines, so the width decides instead.
        if (p == end) return Outcome::ran_out;
        ++p;
        std::size_t x = 0;
        while (x < width) {
            if (p == end) return Outcome::ran_out;
            const int n = static_cast<std::int8_t>(*p++);
            if (n > 0) {
                if (p == end) return Outcome::ran_out;
                std::memset(row + x, *p++, std::min<std::size_t>(n, width - x));
                x += n;
            } else if (n < 0) {
                const std::size_t length = -n;
                const std::size_t present = std::min<std::size_t>(length, end - p);
                std::memcpy(row + x, p, std::min(present, width - x));
                if (present < length) return Outcome::ran_out;
                p += length;
                x += length;
            }
            // n == 0 draws nothing; the count byte itself is the progress.
        }
    }
    return Outcome::complete;
}

}  // namespace flic
