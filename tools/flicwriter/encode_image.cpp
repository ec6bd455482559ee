// BLACK, FLI_COPY and BYTE_RUN.

#include <algorithm>

#include "flicwriter/encode.h"

namespace flicwriter {

Chunk black() {
    // The type alone carries the meaning, so the chunk has no data.
    return Chunk{kBlack, {}};
}

Chunk fli_copy(const Image& image) {
    return Chunk{kFliCopy, image.pixels};
}

namespace {

int repeat_length(const std::uint8_t* row, int x, int width, int limit) {
    int n = 1;
    while (x + n < width && n < limit && row[x + n] == row[x]) ++n;
    return n;
}

}  // namespace

// Each line starts with its packet count and is packed by itself. max_repeat must be at least
// min_repeat and max_copy at least 1, or a copy could come out empty and x would stand still.
Chunk byte_run(const Image& image, RunLimits limits) {
    ByteWriter out;
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.row(y);
        const std::size_t count_at = out.size();
        out.u8(0);
        int packets = 0;
        int x = 0;
        while (x < image.width) {
            const int run = repeat_length(row, x, image.width, limits.max_repeat);
            if (run >= limits.min_repeat) {
                out.s8(run).u8(row[x]);
                x += run;
            } else {
                // The copy ends where a worthwhile repeat starts: with min_repeat 3, the row 5 7 7
                // 7 gives a copy of one and a repeat of three.
                int n = 0;
                while (x + n < image.width && n < limits.max_copy &&
                       repeat_length(row, x + n, image.width, limits.min_repeat) <
                           limits.min_repeat) {
                    ++n;
                }
                out.s8(-n).bytes({row + x, static_cast<std::size_t>(n)});
                x += n;
            }
            ++packets;
        }
        // The count field is one byte, so it stops at 255 even if more packets follow.
        out.patch_u8(count_at, std::min(packets, 255));
    }
    return Chunk{kByteRun, std::move(out).data()};
}

}  // namespace flicwriter
