/*
 * Lists a file's frame chunks by offset and size, and maps a play position to an entry of that
 * list. at() divides by header.frames, so it needs an order that read_play_order() accepted, where
 * that is not 0.
 */
#include "play_order.h"

#include <algorithm>

#include "flic/chunks.h"
#include "flic/source.h"

namespace flicbench {

std::size_t PlayOrder::at(std::uint64_t i) const {
    const std::uint64_t n = header.frames;
    if (i < n) return static_cast<std::size_t>(i);
    if (!ring) return static_cast<std::size_t>(i % n);
    // With n = 3 and a ring frame, plays 3 to 6 give entries 3, 1, 2, 3: after the first pass the
    // ring frame replaces entry 0.
    const std::uint64_t j = (i - n) % n;  // ring, 2, ..., n
    return j == 0 ? static_cast<std::size_t>(n) : static_cast<std::size_t>(j);
}

bool read_play_order(std::span<const std::uint8_t> bytes, PlayOrder& order) {
    order = PlayOrder();
    flic::MemorySource source(bytes);
    if (flic::read_header(source, order.header) != flic::Error::ok) return false;
    if (order.header.frames == 0) return false;
    std::uint64_t offset = 0;
    if (flic::find_first_frame(source, order.header, offset) != flic::Error::ok) return false;
    // The one extra pass looks for the ring frame, so a failure there is not an error.
    for (unsigned i = 0; i <= order.header.frames; ++i) {
        flic::FrameChunk frame;
        if (flic::read_frame_chunk(source, offset, frame) != flic::Error::ok) {
            if (i == order.header.frames) break;  // no ring frame
            return false;
        }
        const std::uint64_t end = std::min<std::uint64_t>(frame.end(), bytes.size());
        order.frames.push_back({offset, static_cast<std::uint32_t>(end - offset)});
        offset = frame.end();
    }
    order.ring = order.frames.size() == order.header.frames + 1u;
    return true;
}

}  // namespace flicbench
