#pragma once
// The chunk structure of a FLIC file: frame chunks and the subchunks inside them, read and
// checked against the frame and the file they sit in.

#include <cstdint>

#include "flic/error.h"
#include "flic/header.h"
#include "flic/source.h"

namespace flic {

inline constexpr std::uint16_t kFrameType = 0xF1FA;
inline constexpr std::uint16_t kPrefixType = 0xF100;
inline constexpr std::uint32_t kFrameHeaderSize = 16;
inline constexpr std::uint32_t kChunkHeaderSize = 6;

// Subchunk types.
inline constexpr std::uint16_t kColor256 = 4;
inline constexpr std::uint16_t kDeltaFlc = 7;  // SS2
inline constexpr std::uint16_t kColor64 = 11;
inline constexpr std::uint16_t kDeltaFli = 12;  // LC
inline constexpr std::uint16_t kBlack = 13;
inline constexpr std::uint16_t kByteRun = 15;  // BRUN
inline constexpr std::uint16_t kFliCopy = 16;
inline constexpr std::uint16_t kPstamp = 18;

struct FrameChunk {
    std::uint64_t offset = 0;
    std::uint32_t size = 0;  // header included; may reach past the end of the file
    std::uint16_t subchunks = 0;
    std::uint16_t delay = 0;  // FLC: the frame's own delay in ms when nonzero

    std::uint64_t end() const { return offset + size; }
};

struct Subchunk {
    std::uint64_t offset = 0;  // of the 6-byte chunk header
    std::uint32_t size = 0;    // header included
    std::uint16_t type = 0;
    // Data bytes that are really in the file: the declared data, less a pad byte the end of
    // the file may have cut off.
    std::uint32_t data_size = 0;
    bool clipped = false;  // the end of the file cut into the declared size

    std::uint64_t data_offset() const { return offset + kChunkHeaderSize; }
    std::uint64_t end() const { return offset + size; }
};

// The frame chunk at `offset`: too_short when its 16-byte header is not all in the file,
// damaged when it is not a 0xF1FA chunk or its size cannot hold its header.
Error read_frame_chunk(Source& source, std::uint64_t offset, FrameChunk& frame);

// Whether a frame chunk header (16 bytes, type 0xF1FA) begins at `offset`.
bool frame_chunk_at(Source& source, std::uint64_t offset);

// The subchunk at `offset` inside `frame`. too_short when the end of the file cuts into it
// by more than a pad byte; damaged when it is smaller than its header or reaches past the
// frame.
Error read_subchunk(Source& source, const FrameChunk& frame, std::uint64_t offset, Subchunk& chunk);

// The most data bytes of a chunk of `type` that decoding it can use in an image of
// width x height; the decoder is given no more, and never reads the rest:
//   COLOR_256, COLOR_64  1284: 256 packets of one colour each, and the packet word after them
//   FLI_COPY             the image
//   BYTE_RUN             per line 2 bytes a pixel and 128 more (a line of one-pixel packets
//                        that a long copy ends)
//   DELTA_FLI, DELTA_FLC per line 4 bytes a pixel and 272 more (what a line of a good file
//                        needs, and a long packet past its end), and 4 bytes of first words
//   others               none (BLACK has no data; PSTAMP and other programs' types are skipped)
// A chunk that still wants data past its limit is damaged.
std::uint64_t chunk_data_limit(std::uint16_t type, std::uint64_t width, std::uint64_t height);

// Pixels of the image that a chunk of `type` with `data_size` bytes of data may write: the whole
// image for BLACK, none for palettes and skipped chunks, and for the image chunks what their
// data can draw (a run packet of 2 bytes fills up to 127 pixels, so 64 a byte), at most the
// image. The decoder charges each chunk of a frame this much against the frame's bound.
std::uint64_t chunk_write_cost(std::uint16_t type, std::uint64_t data_size, std::uint64_t area);

// Where frame 1 begins. An FLI file has it at 128. In an FLC file it is at `oframe1`, or at
// 128 when `oframe1` is 0 or outside the file, after any chunks that are not frames (such as
// the prefix chunk).
Error find_first_frame(Source& source, const Header& header, std::uint64_t& offset);

}  // namespace flic
