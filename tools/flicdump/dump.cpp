/*
 * Writes what a FLIC file holds, as a text listing or as raw frame records. print_info() walks the
 * frame chunks by offset, each print_frame() handing on where the next begins, and InfoListing
 * runs it whole from begin(). RecordsOutput instead opens its output in begin() and is fed through
 * add(). Both sinks keep the reason for a failure in failure_, and their finish() settles the
 * output and tells whether it is complete.
 */
#include "dump.h"

#include <cinttypes>
#include <string>

#include "flic/chunks.h"
#include "flic/decoder.h"
#include "flic/header.h"
#include "rgb_palette.h"

namespace flicdump {

namespace {

const char* chunk_name(std::uint16_t type) {
    switch (type) {
        case flic::kColor256:
            return "COLOR_256";
        case flic::kDeltaFlc:
            return "DELTA_FLC";
        case flic::kColor64:
            return "COLOR_64";
        case flic::kDeltaFli:
            return "DELTA_FLI";
        case flic::kBlack:
            return "BLACK";
        case flic::kByteRun:
            return "BYTE_RUN";
        case flic::kFliCopy:
            return "FLI_COPY";
        case flic::kPstamp:
            return "PSTAMP";
        default:
            return "unknown";
    }
}

// `end` may be the caller's own `offset`, since that is taken by value. It is left alone when the
// frame's header cannot be read, but is set when a subchunk is bad.
flic::Error print_frame(flic::Source& source, std::uint64_t offset, const char* label, Output& out,
                        std::uint64_t& end) {
    flic::FrameChunk frame;
    if (flic::Error e = flic::read_frame_chunk(source, offset, frame); e != flic::Error::ok) {
        return e;
    }
    out.print("%s offset %" PRIu64 " size %" PRIu32 " delay %u chunks", label, offset, frame.size,
              frame.delay);
    std::uint64_t at = offset + flic::kFrameHeaderSize;
    flic::Error error = flic::Error::ok;
    for (unsigned i = 0; i < frame.subchunks; ++i) {
        flic::Subchunk chunk;
        error = flic::read_subchunk(source, frame, at, chunk);
        // Leaves the loop rather than the function, so that the line begun above still gets its
        // newline before the error is returned.
        if (error != flic::Error::ok) break;
        out.print(" %u:%s", chunk.type, chunk_name(chunk.type));
        at = chunk.end();
    }
    out.print("\n");
    end = frame.end();
    return error;
}

}  // namespace

flic::Error print_info(flic::Source& source, Output& out) {
    flic::Header h;
    if (flic::Error e = flic::read_header(source, h); e != flic::Error::ok) return e;
    out.print("type 0x%04X (%s)\n", h.type, h.is_flc() ? "FLC" : "FLI");
    out.print("size %" PRIu32 "\n", h.size);
    out.print("frames %u\n", h.frames);
    out.print("width %u\n", h.width);
    out.print("height %u\n", h.height);
    out.print("speed %" PRIu32 " %s\n", h.speed, h.is_flc() ? "ms" : "jiffies (1/70 s)");
    out.print("oframe1 %" PRIu32 "\n", h.oframe1);
    out.print("oframe2 %" PRIu32 "\n", h.oframe2);
    // Without frames there is no first frame to look for, and the header alone is a complete
    // listing.
    if (h.frames == 0) return flic::Error::ok;
    std::uint64_t offset = 0;
    if (flic::Error e = flic::find_first_frame(source, h, offset); e != flic::Error::ok) return e;
    for (unsigned n = 1; n <= h.frames && !out.failed(); ++n) {
        const std::string label = "frame " + std::to_string(n);
        if (flic::Error e = print_frame(source, offset, label.c_str(), out, offset);
            e != flic::Error::ok) {
            return e;
        }
    }
    // A failed output is no error of the file: the caller learns of it from out.failed().
    if (out.failed()) return flic::Error::ok;
    // offset now stands at the end of frame n, where a ring frame would start.
    if (flic::frame_chunk_at(source, offset))
        return print_frame(source, offset, "ring", out, offset);
    out.print("no ring frame\n");
    return flic::Error::ok;
}

RecordsOutput::RecordsOutput(const std::string& path, const Selection& selection,
                             const FileId& input)
    : path_(path), selection_(selection), out_(path, input) {}

// For a header of 10 frames the default is 10 records, or 11 with the ring; an explicit count of
// 25 gives 25, past the end of one play.
long RecordsOutput::wanted(const flic::Header& header) const {
    if (header.frames == 0) return 0;
    if (selection_.frames >= 0) return selection_.frames;
    return header.frames + (selection_.ring ? 1 : 0);
}

// The file is made even when no record follows (an empty run of records is one), but not for
// a file that cannot be decoded at all.
bool RecordsOutput::begin(flic::Source&, const flic::Header* header) {
    // Nothing is opened for an undecodable file, and finish() then finds neither an open output
    // nor a failure.
    if (header == nullptr) return true;
    frames_ = header->frames;
    if (out_.open()) return true;
    failure_ = out_.failure();
    return false;
}

// With 10 frames in the header and the default count, the frame at index 11 is written if its
// number is 11, and passed over with true if it is 1. An explicit count skips that test.
bool RecordsOutput::add(const ShownFrame& frame) {
    // Without a ring frame the frame after the last is frame 1 again: not a ring record.
    if (selection_.frames < 0 && frame.index > frames_ && frame.number != frames_ + 1) return true;
    const std::size_t area = static_cast<std::size_t>(frame.width) * frame.height;
    if (out_.write(frame.palette.data(), frame.palette.size()) && out_.write(frame.pixels, area)) {
        return true;
    }
    failure_ = out_.failure();
    return false;
}

bool RecordsOutput::finish() {
    if (!out_.is_open() && failure_.empty()) return true;
    // The output is finished even when a failure is already recorded; such a run still goes on to
    // abandon() below.
    if (out_.finish() && failure_.empty()) return true;
    // The first failure is kept as the reason, and what abandon() returns is added behind it.
    if (failure_.empty()) failure_ = out_.failure();
    failure_ += out_.abandon();
    return false;
}

bool InfoListing::begin(flic::Source& source, const flic::Header*) {
    if (!out_.open()) {
        failure_ = out_.failure();
        return false;
    }
    const flic::Error e = print_info(source, out_);
    // Comes before the check of e, because print_info() also returns ok when the output failed.
    if (out_.failed()) return finish();
    // The file's damage is the listing's to report; it also ends the listing's pass.
    if (e != flic::Error::ok) {
        flic::Header header;
        // file_problem() takes the image's size from the header, so a failed read is replaced by a
        // default one.
        if (flic::read_header(source, header) != flic::Error::ok) header = {};
        failure_ = file_problem(path_, e, header);
    }
    return e == flic::Error::ok;
}

// The output is finished before failure_ is looked at, so the lines listed ahead of the file's
// damage are completed too, and the damage stays the reported reason.
bool InfoListing::finish() {
    if (out_.is_open() && !out_.finish() && failure_.empty()) failure_ = out_.failure();
    return failure_.empty();
}

}  // namespace flicdump
