#pragma once
// Plays a FLIC file frame by frame into an indexed image and a 6-bit palette.
//
//     flic::MemorySource source(bytes);          // or any other flic::Source
//     flic::Decoder decoder;
//     if (decoder.open(source) != flic::Error::ok) ...
//     while (decoder.next_frame() == flic::Error::ok) {
//         show(decoder.pixels(), decoder.palette(), decoder.palette_changed());
//         wait(decoder.delay());                 // in the file's unit, see Header::speed
//     }
//
// next_frame() never ends by itself: it follows the play order of a looping player, and a
// player that shows the file once stops after header().frames calls.
//
// Play order for a file of n frames: 1, 2, ..., n, then the ring frame (it turns frame n back
// into frame 1), then 2, ..., n, ring, 2, ... A file without a ring frame starts again from
// frame 1 on a black image and palette: 1..n, 1..n, ... With n = 0 there is nothing to play:
// next_frame() leaves the image black and reports frame 0.
//
// Bounds, whatever the file says (its sizes and counts are never trusted):
// - Work: no frame writes more than kFrameImageWrites whole images, plus a pass over its own
//   bytes. Each chunk is charged, before it is decoded, the pixels it may write
//   (chunk_write_cost: the whole image for BLACK, for the other image chunks what their data can
//   draw); the chunk that would take its frame past the bound is not decoded, and the frame is
//   damaged. A pass that starts again without a ring frame clears the image once more.
// - Bytes: a chunk is given no more data than its kind can use in an image of this size
//   (chunk_data_limit: a palette 1284 bytes, FLI_COPY the image, BYTE_RUN and the deltas about
//   2 and 4 bytes a pixel). Only those bytes are read; the rest of the chunk is passed over by
//   its offset, never read.
// - Memory: the image and a line of scratch are allocated once by open(); chunks are read into
//   one buffer that grows to the largest chunk data of the file (at most 4 x width x height +
//   272 x height + 4 bytes) and is then reused, so a long play allocates nothing after its
//   first pass. A source that lends its bytes (MemorySource) is decoded in place without that
//   buffer.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "flic/chunks.h"
#include "flic/decode.h"
#include "flic/error.h"
#include "flic/header.h"
#include "flic/source.h"

namespace flic {

// Images of more pixels than this are refused as no_memory.
inline constexpr std::uint64_t kMaxPixels = 16u * 1024 * 1024;

inline bool image_too_large(const Header& header) {
    return std::uint64_t{header.width} * header.height > kMaxPixels;
}

// Whole images one frame may write, whatever its chunks ask: more is a damaged frame. A frame
// of a good file writes one (an image chunk) or two (BLACK, then what is drawn on it).
inline constexpr std::uint64_t kFrameImageWrites = 4;

class Decoder {
  public:
    Decoder() = default;
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    Decoder(Decoder&&) = default;
    Decoder& operator=(Decoder&&) = default;

    // Reads the header, allocates the image (black) and finds frame 1. The source must stay
    // alive, unchanged, for as long as frames are decoded. Errors: wrong_type, no_memory,
    // too_short or damaged (frame 1 cannot be found).
    Error open(Source& source);

    // Before the first frame: the picture and palette that frame 1 changes, in place of black,
    // for a player that draws over what the screen already shows. `pixels` holds
    // width() x height() indices.
    void start_from(const std::uint8_t* pixels, const Palette& palette);

    const Header& header() const { return header_; }
    int width() const { return header_.width; }
    int height() const { return header_.height; }

    // Decodes the next frame of the play order into the image and palette. An error leaves
    // the frame partly drawn and is returned again by every later call: too_short (the file
    // ends inside the frame), damaged (not a frame chunk where one must be, sizes that
    // contradict each other, an undefined opcode, more work or data than the image allows),
    // no_memory.
    Error next_frame();

    // The image: width() x height() palette indices, row by row.
    const std::uint8_t* pixels() const { return image_.get(); }
    // 256 x (R, G, B), each 0..63.
    const Palette& palette() const { return palette_; }

    // About the frame last decoded:
    // whether it wrote the palette (or the palette went back to black for a new pass).
    bool palette_changed() const { return palette_changed_; }
    // How long it stays, in the file's unit: the frame's own delay when an FLC frame gives
    // one, otherwise the header's speed.
    std::uint32_t delay() const { return delay_; }
    // 1..frames, or frames + 1 for the ring frame.
    int frame_number() const { return frame_number_; }
    bool is_ring() const { return frame_number_ == header_.frames + 1; }

  private:
    struct FreeDeleter {
        void operator()(std::uint8_t* p) const;
    };
    enum class Ring { unknown, present, absent };

    Canvas canvas() { return {image_.get(), header_.width, header_.height, line_.data()}; }
    void clear();
    Error decode_frame(const FrameChunk& frame);
    Error decode_subchunk(const Subchunk& chunk, std::uint64_t& writes_left);
    const std::uint8_t* chunk_data(const Subchunk& chunk, std::size_t size);

    Source* source_ = nullptr;
    Header header_;
    std::unique_ptr<std::uint8_t, FreeDeleter> image_;
    Palette palette_{};
    std::vector<std::uint8_t> buffer_;
    std::vector<std::uint8_t> line_;  // scratch for the fast line decoders

    std::uint64_t frame1_offset_ = 0;
    std::uint64_t frame2_offset_ = 0;
    std::uint64_t ring_offset_ = 0;
    Ring ring_ = Ring::unknown;
    std::uint64_t next_offset_ = 0;
    int next_number_ = 1;
    Error error_ = Error::ok;

    bool palette_changed_ = false;
    std::uint32_t delay_ = 0;
    int frame_number_ = 0;
};

}  // namespace flic
