/*
 * Reads and checks chunk headers through a Source, and bounds how much data a chunk may use and
 * how many pixels it may write. The offset from find_first_frame suits read_frame_chunk, whose
 * FrameChunk then confines read_subchunk. The readers fetch headers through header_bytes and
 * assign their output only once the checks have passed, so a failed call leaves the caller's value
 * as it was. No state is kept between calls: the position is the offset passed in.
 */
#include "flic/chunks.h"

#include <algorithm>

#include "flic/bytes.h"

namespace flic {

std::uint64_t chunk_data_limit(std::uint16_t type, std::uint64_t width, std::uint64_t height) {
    switch (type) {
        case kColor256:
        case kColor64:
            return 2 + 256 * (2 + 3) + 2;
        case kFliCopy:
            return width * height;
        case kByteRun:
            // A packet-count byte, width - 1 one-pixel packets of 2 bytes and a closing literal of
            // 1 + 128 bytes add up to 2 * width + 128, so 768 for a line of 320 pixels.
            return height * (2 * width + 128);
        case kDeltaFli:
        case kDeltaFlc:
            return 4 + height * (4 * width + 272);
        default:
            return 0;
    }
}

std::uint64_t chunk_write_cost(std::uint16_t type, std::uint64_t data_size, std::uint64_t area) {
    constexpr std::uint64_t kPixelsPerByte = 64;
    switch (type) {
        case kBlack:
            return area;
        case kFliCopy:
        case kByteRun:
        case kDeltaFli:
        case kDeltaFlc:
            // In a 320 x 200 image (64000 pixels), 100 data bytes are charged 6400 pixels, and
            // 1000 or more the whole image.
            return std::min(area, kPixelsPerByte * data_size);
        default:
            return 0;
    }
}

namespace {

// The n bytes at offset, lent by a source that holds them (no copy, no call into the C
// library for a few bytes) or read into `scratch`; nullptr when they are not all there.
const std::uint8_t* header_bytes(Source& source, std::uint64_t offset, std::size_t n,
                                 std::uint8_t* scratch) {
    if (const std::uint8_t* lent = source.view(offset, n)) return lent;
    return source.read(offset, n, scratch) ? scratch : nullptr;
}

}  // namespace

Error read_frame_chunk(Source& source, std::uint64_t offset, FrameChunk& frame) {
    std::uint8_t scratch[kFrameHeaderSize];
    const std::uint8_t* bytes = header_bytes(source, offset, kFrameHeaderSize, scratch);
    if (bytes == nullptr) return Error::too_short;
    FrameChunk f;
    f.offset = offset;
    f.size = load_u32(bytes + 0);
    if (load_u16(bytes + 4) != kFrameType || f.size < kFrameHeaderSize) return Error::damaged;
    f.subchunks = load_u16(bytes + 6);
    f.delay = load_u16(bytes + 8);
    frame = f;
    return Error::ok;
}

bool frame_chunk_at(Source& source, std::uint64_t offset) {
    std::uint8_t scratch[kFrameHeaderSize];
    const std::uint8_t* bytes = header_bytes(source, offset, kFrameHeaderSize, scratch);
    return bytes != nullptr && load_u16(bytes + 4) == kFrameType;
}

Error read_subchunk(Source& source, const FrameChunk& frame, std::uint64_t offset,
                    Subchunk& chunk) {
    const std::uint64_t file_size = source.size();
    // Tested before the read, so a header that crosses the frame's end is damaged even where the
    // file ends too.
    if (offset + kChunkHeaderSize > frame.end()) return Error::damaged;
    std::uint8_t scratch[kChunkHeaderSize];
    const std::uint8_t* bytes = header_bytes(source, offset, kChunkHeaderSize, scratch);
    if (bytes == nullptr) return Error::too_short;
    Subchunk c;
    c.offset = offset;
    c.size = load_u32(bytes + 0);
    c.type = load_u16(bytes + 4);
    if (c.size < kChunkHeaderSize || c.end() > frame.end()) return Error::damaged;
    // The last chunk of a file often lacks its pad byte; anything more missing is a cut.
    if (c.end() > file_size + 1) return Error::too_short;
    c.clipped = c.end() > file_size;
    // A chunk at 900 of size 101 in a file of 1000 bytes ends at 1001: it is clipped and keeps 101
    // - 6 - 1 = 94 data bytes. The whole header was read, so a clipped size is at least 7 and this
    // cannot wrap.
    c.data_size = c.size - kChunkHeaderSize - (c.clipped ? 1 : 0);
    chunk = c;
    return Error::ok;
}

namespace {

// Walks from `offset` over chunks that are not frames until a frame chunk begins.
Error skip_to_frame(Source& source, std::uint64_t offset, std::uint64_t& frame) {
    for (;;) {
        std::uint8_t scratch[kChunkHeaderSize];
        const std::uint8_t* bytes = header_bytes(source, offset, kChunkHeaderSize, scratch);
        if (bytes == nullptr) return Error::too_short;
        if (load_u16(bytes + 4) == kFrameType) {
            frame = offset;
            return Error::ok;
        }
        const std::uint32_t size = load_u32(bytes + 0);
        // Each turn must move on by at least a header; a size of 0 would otherwise loop here
        // forever.
        if (size < kChunkHeaderSize) return Error::damaged;
        offset += size;
    }
}

}  // namespace

Error find_first_frame(Source& source, const Header& header, std::uint64_t& offset) {
    if (!header.is_flc()) {
        offset = kHeaderSize;
        return Error::ok;
    }
    const std::uint64_t file_size = source.size();
    // Any failure of the walk from oframe1, not just a bad offset, falls through to the walk from
    // kHeaderSize.
    if (header.oframe1 >= kHeaderSize && header.oframe1 < file_size &&
        skip_to_frame(source, header.oframe1, offset) == Error::ok) {
        return Error::ok;
    }
    return skip_to_frame(source, kHeaderSize, offset);
}

}  // namespace flic
