/*
 * Runs the playback state of a FLIC file: open() sets up the image and finds frame 1, and each
 * next_frame() then draws one frame over what the previous one left. next_frame() picks the offset
 * to read, decode_frame() walks that frame's subchunks, and decode_subchunk() charges each one
 * against the frame's write budget, fetches its bytes through chunk_data() and hands them to the
 * decoder for its type. Because frames build on the shared image and palette, they cannot be
 * decoded out of order or skipped. The first error is kept and stops playback until open() is
 * called again.
 */
#include "flic/decoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace flic {

// The image comes from calloc, so it must go back through free; the default deleter would use
// delete.
void Decoder::FreeDeleter::operator()(std::uint8_t* p) const {
    std::free(p);
}

// Everything is built in locals and moved into the members only once nothing can fail. After an
// error source_ is therefore still null, and next_frame() answers cannot_open.
Error Decoder::open(Source& source) {
    *this = Decoder();
    Header header;
    if (Error e = read_header(source, header); e != Error::ok) return e;
    if (image_too_large(header)) return Error::no_memory;
    // An empty image still asks calloc for one byte, so a null pointer can only mean that the
    // allocation failed.
    const std::uint64_t area = std::uint64_t{header.width} * header.height;
    // calloc: a large image comes zeroed from the system without a pass over it.
    std::unique_ptr<std::uint8_t, FreeDeleter> image(
        static_cast<std::uint8_t*>(std::calloc(area == 0 ? 1 : area, 1)));
    if (!image) return Error::no_memory;
    std::vector<std::uint8_t> line;
    try {
        line.resize(header.width + kLineScratch);
    } catch (const std::bad_alloc&) {
        return Error::no_memory;
    }
    std::uint64_t first = 0;
    if (header.frames != 0) {
        if (Error e = find_first_frame(source, header, first); e != Error::ok) return e;
    }
    source_ = &source;
    header_ = header;
    image_ = std::move(image);
    line_ = std::move(line);
    frame1_offset_ = first;
    next_offset_ = first;
    delay_ = header.speed;
    return Error::ok;
}

void Decoder::start_from(const std::uint8_t* pixels, const Palette& palette) {
    if (!image_) return;
    std::memcpy(image_.get(), pixels, std::size_t{header_.width} * header_.height);
    palette_ = palette;
}

void Decoder::clear() {
    decode_black(canvas());
    palette_.fill(0);
}

Error Decoder::next_frame() {
    if (source_ == nullptr) return Error::cannot_open;
    if (error_ != Error::ok) return error_;
    palette_changed_ = false;
    const int frames = header_.frames;
    if (frames == 0) {
        frame_number_ = 0;
        delay_ = header_.speed;
        return Error::ok;
    }
    // All n frames are played, and next_offset_ stands just past frame n, where a ring frame would
    // be. The file is probed once and the answer kept in ring_ for later passes.
    if (next_number_ == frames + 1) {
        if (ring_ == Ring::unknown) {
            ring_offset_ = next_offset_;
            ring_ = frame_chunk_at(*source_, ring_offset_) ? Ring::present : Ring::absent;
        }
        if (ring_ == Ring::absent) {
            clear();
            palette_changed_ = true;
            next_number_ = 1;
            next_offset_ = frame1_offset_;
        }
    }
    FrameChunk frame;
    Error e = read_frame_chunk(*source_, next_offset_, frame);
    if (e == Error::ok) e = decode_frame(frame);
    // The play position moves only after a whole frame has decoded.
    if (e != Error::ok) {
        error_ = e;
        return e;
    }
    frame_number_ = next_number_;
    delay_ = header_.is_flc() && frame.delay != 0 ? frame.delay : header_.speed;
    // The ring frame already restores frame 1's picture, so the next pass resumes here, at frame
    // 2. With 3 frames and a ring, next_number_ runs 1, 2, 3, 4, 2, 3, 4.
    if (frame_number_ == 1) frame2_offset_ = frame.end();
    if (frame_number_ <= frames) {
        ++next_number_;
        next_offset_ = frame.end();
    } else if (frames >= 2) {
        next_number_ = 2;
        next_offset_ = frame2_offset_;
    }  // else: a one-frame file with a ring frame plays the ring frame again
    return Error::ok;
}

Error Decoder::decode_frame(const FrameChunk& frame) {
    const std::uint64_t area = std::uint64_t{header_.width} * header_.height;
    // For 320 x 200 this is 4 x 64000 = 256000 pixels, shared by all subchunks of the frame.
    std::uint64_t writes_left = kFrameImageWrites * area;
    std::uint64_t offset = frame.offset + kFrameHeaderSize;
    for (unsigned i = 0; i < frame.subchunks; ++i) {
        Subchunk chunk;
        if (Error e = read_subchunk(*source_, frame, offset, chunk); e != Error::ok) return e;
        if (Error e = decode_subchunk(chunk, writes_left); e != Error::ok) return e;
        // The next subchunk is found from this one's end, not from how many bytes its decoder
        // used.
        offset = chunk.end();
    }
    return Error::ok;
}

// Returns null on failure. A pointer into buffer_ holds only until the next call, which may
// overwrite or move it.
const std::uint8_t* Decoder::chunk_data(const Subchunk& chunk, std::size_t size) {
    // A chunk with no data has a place all the same: an empty buffer has none to give.
    static constexpr std::uint8_t kNoData = 0;
    if (size == 0) return &kNoData;
    const std::uint8_t* data = source_->view(chunk.data_offset(), size);
    if (data != nullptr) return data;
    if (buffer_.size() < size) {
        try {
            buffer_.resize(size);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    if (!source_->read(chunk.data_offset(), size, buffer_.data())) return nullptr;
    return buffer_.data();
}

Error Decoder::decode_subchunk(const Subchunk& chunk, std::uint64_t& writes_left) {
    // The minimum is taken in 64 bits, before narrowing to size_t.
    const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(
        chunk.data_size, chunk_data_limit(chunk.type, header_.width, header_.height)));
    const std::uint64_t writes =
        chunk_write_cost(chunk.type, size, std::uint64_t{header_.width} * header_.height);
    if (writes > writes_left) return Error::damaged;
    writes_left -= writes;
    switch (chunk.type) {
        case kColor256:
        case kColor64:
        case kByteRun:
        case kFliCopy:
        case kDeltaFli:
        case kDeltaFlc:
            break;
        case kBlack:
            decode_black(canvas());
            return Error::ok;
        default:  // PSTAMP and types of other programs
            return Error::ok;
    }
    const std::uint8_t* data = chunk_data(chunk, size);
    // A failed resize leaves buffer_ smaller than size, while a failed read comes after it has
    // grown; that tells the two null results apart.
    if (data == nullptr) return buffer_.size() < size ? Error::no_memory : Error::too_short;
    Outcome outcome = Outcome::complete;
    switch (chunk.type) {
        case kColor256:
            outcome = decode_color_256(palette_, data, size, palette_changed_);
            break;
        case kColor64:
            outcome = decode_color_64(palette_, data, size, palette_changed_);
            break;
        case kByteRun:
            outcome = decode_byte_run(canvas(), data, size);
            break;
        case kFliCopy:
            outcome = decode_fli_copy(canvas(), data, size);
            break;
        case kDeltaFli:
            outcome = decode_delta_fli(canvas(), data, size);
            break;
        case kDeltaFlc:
            outcome = decode_delta_flc(canvas(), data, size);
            break;
    }
    if (outcome == Outcome::bad) return Error::damaged;
    if (outcome == Outcome::ran_out) {
        // Data that wants more than any image of this size needs is not a frame of it.
        if (size < chunk.data_size) return Error::damaged;
        // Data that ends early inside a whole chunk leaves a partly drawn frame; where the end
        // of the file took the missing bytes, the frame was cut short.
        if (chunk.clipped) return Error::too_short;
    }
    return Error::ok;
}

}  // namespace flic
