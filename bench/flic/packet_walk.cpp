/*
 * Steps through frames by their counts and adds up what it reads. walk() takes frames from the
 * play order and hands each to walk_frame(), which picks a walker by chunk type and adds its
 * partial sum to the result. The walkers stop at the end of their own chunk's data, and
 * walk_frame() moves on by the chunk's declared size, so a wrong packet count in one chunk does
 * not shift the next. The bytes and the play order are only referred to, so both must outlive the
 * PacketWalk.
 */
#include "packet_walk.h"

#include <algorithm>
#include <cstring>

#include "flic/bytes.h"
#include "flic/chunks.h"

namespace flicbench {

namespace {

using Bytes = const std::uint8_t*;

// Where a packet's size class decides between two advances. With kBranches the choice is a
// jump (the empty asm keeps the compiler from turning it into a select), which the processor
// predicts and runs ahead of; without, a select that waits for the count byte.
template <bool kBranches>
std::size_t choose(bool first, std::size_t a, std::size_t b) {
    if constexpr (kBranches) {
        if (first) {
            asm volatile("");
            return a;
        }
        return b;
    } else {
        return first ? a : b;
    }
}

std::uint64_t walk_color(Bytes p, Bytes end) {
    if (end - p < 2) return 0;
    const unsigned packets = flic::load_u16(p);
    p += 2;
    std::uint64_t sum = 0;
    for (unsigned k = 0; k < packets && end - p >= 2; ++k) {
        // A count byte of 0 stands for 256 colours, which makes that packet 2 + 3 * 256 = 770
        // bytes long.
        const unsigned count = p[1] == 0 ? 256 : p[1];
        sum += p[0] + count;
        p += 2 + 3 * count;
    }
    return sum;
}

template <bool kBranches>
std::uint64_t walk_byte_run(Bytes p, Bytes end, std::size_t width, std::size_t height) {
    std::uint64_t sum = 0;
    for (std::size_t y = 0; y < height && p < end; ++y) {
        ++p;  // the line's packet count
        std::size_t x = 0;
        while (x < width && p < end) {
            // A positive count repeats one byte, a negative one is followed by that many bytes: 5
            // moves p by 2 and x by 5, while 0xFD (-3) moves p by 4 and x by 3.
            const int n = static_cast<std::int8_t>(*p);
            const std::size_t length = n < 0 ? -n : n;
            p += 1 + choose<kBranches>(n > 0, 1, length);
            x += length;
        }
        sum += x;
    }
    return sum;
}

template <bool kBranches>
std::uint64_t walk_delta_fli(Bytes p, Bytes end) {
    if (end - p < 4) return 0;
    const unsigned lines = flic::load_u16(p + 2);
    p += 4;
    std::uint64_t sum = 0;
    for (unsigned line = 0; line < lines && p < end; ++line) {
        const unsigned packets = *p++;
        std::size_t x = 0;
        for (unsigned k = 0; k < packets && end - p >= 2; ++k) {
            // The sign works the other way round from the byte run's: 3 is followed by 3 bytes, -3
            // by one, and 0 by none, so that x moves by p[0] alone.
            const int n = static_cast<std::int8_t>(p[1]);
            const std::size_t length = n < 0 ? -n : n;
            x += p[0] + length;
            p += 2 + choose<kBranches>(n > 0, length, n < 0);
        }
        sum += x;
    }
    return sum;
}

template <bool kBranches>
std::uint64_t walk_delta_flc(Bytes p, Bytes end, std::size_t height) {
    if (end - p < 2) return 0;
    const unsigned lines = flic::load_u16(p);
    p += 2;
    std::uint64_t sum = 0;
    std::size_t y = 0;
    // Only a packet-count word completes a line, so line is stepped at the end of the body and the
    // other words do not use up the count.
    for (unsigned line = 0; line < lines && y < height && end - p >= 2;) {
        const unsigned word = flic::load_u16(p);
        p += 2;
        // A negative 16-bit number of lines to skip: 0xFFFE moves y down by 0x10000 - 0xFFFE = 2.
        if (word >= 0xC000) {
            y += 0x10000 - word;
            continue;
        }
        // 0x4000 to 0x7FFF ends the walk of this chunk. From 0x8000 the low byte is the line's
        // last pixel, and its packet count is still to come.
        if (word >= 0x4000) {
            if (word < 0x8000) break;
            sum += word & 0xFF;
            continue;
        }
        std::size_t x = 0;
        for (unsigned k = 0; k < word && end - p >= 2; ++k) {
            const int n = static_cast<std::int8_t>(p[1]);
            // Counts are in 16-bit words: 3 covers 6 columns with 6 bytes of data, -3 covers 6
            // columns with one 2-byte word.
            const std::size_t length = 2 * static_cast<std::size_t>(n < 0 ? -n : n);
            x += p[0] + length;
            p += 2 + choose<kBranches>(n > 0, length, n < 0 ? 2 : 0);
        }
        sum += x;
        ++y;
        ++line;
    }
    return sum;
}

}  // namespace

PacketWalk::PacketWalk(std::span<const std::uint8_t> bytes, const PlayOrder& order)
    : bytes_(bytes), order_(order), image_(std::size_t{order.header.width} * order.header.height) {}

std::uint64_t PacketWalk::walk(std::uint64_t count, bool branches) {
    std::uint64_t sum = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        // next_ runs on from call to call, so successive walks continue through the play order.
        const FrameBytes& frame = order_.frames[order_.at(next_++)];
        const std::uint8_t* p = bytes_.data() + frame.offset;
        sum +=
            branches ? walk_frame<true>(p, p + frame.size) : walk_frame<false>(p, p + frame.size);
    }
    return sum;
}

template <bool kBranches>
std::uint64_t PacketWalk::walk_frame(const std::uint8_t* p, const std::uint8_t* end) {
    if (end - p < flic::kFrameHeaderSize) return 0;
    const unsigned subchunks = flic::load_u16(p + 6);
    p += flic::kFrameHeaderSize;
    const std::size_t width = order_.header.width;
    const std::size_t height = order_.header.height;
    std::uint64_t sum = 0;
    for (unsigned i = 0; i < subchunks && end - p >= flic::kChunkHeaderSize; ++i) {
        const std::uint32_t size = flic::load_u32(p);
        const unsigned type = flic::load_u16(p + 4);
        // A chunk must hold its own header and end inside the frame; otherwise the next one cannot
        // be located, and the rest of the frame is skipped.
        if (size < flic::kChunkHeaderSize || size > static_cast<std::size_t>(end - p)) break;
        const std::uint8_t* data = p + flic::kChunkHeaderSize;
        const std::uint8_t* data_end = p + size;
        switch (type) {
            case flic::kColor256:
            case flic::kColor64:
                sum += walk_color(data, data_end);
                break;
            case flic::kByteRun:
                sum += walk_byte_run<kBranches>(data, data_end, width, height);
                break;
            case flic::kDeltaFli:
                sum += walk_delta_fli<kBranches>(data, data_end);
                break;
            case flic::kDeltaFlc:
                sum += walk_delta_flc<kBranches>(data, data_end, height);
                break;
            case flic::kFliCopy: {
                const std::size_t n = std::min<std::size_t>(image_.size(), data_end - data);
                std::memcpy(image_.data(), data, n);
                // Adding a copied byte makes the returned sum depend on the copy.
                sum += image_[n / 2];
                break;
            }
            default:
                break;
        }
        p += size;
    }
    return sum;
}

}  // namespace flicbench
