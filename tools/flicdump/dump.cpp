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
    if (out.failed()) return flic::Error::ok;
    if (flic::frame_chunk_at(source, offset))
        return print_frame(source, offset, "ring", out, offset);
    out.print("no ring frame\n");
    return flic::Error::ok;
}

flic::Error write_records(flic::Source& source, const Selection& selection, Output& out,
                          long& frame) {
    frame = 0;
    flic::Decoder decoder;
    if (flic::Error e = decoder.open(source); e != flic::Error::ok) return e;
    const long frames = decoder.header().frames;
    if (frames == 0) return flic::Error::ok;
    const bool counted = selection.frames >= 0;
    const long records = counted ? selection.frames : frames + (selection.ring ? 1 : 0);
    const std::size_t area = static_cast<std::size_t>(decoder.width()) * decoder.height();
    for (frame = 1; frame <= records; ++frame) {
        if (flic::Error e = decoder.next_frame(); e != flic::Error::ok) return e;
        // Without a ring frame the frame after the last is frame 1 again: not a ring record.
        if (!counted && frame > frames && !decoder.is_ring()) break;
        const RgbPalette rgb = widened(decoder.palette());
        if (!out.write(rgb.data(), rgb.size()) || !out.write(decoder.pixels(), area)) break;
    }
    frame = 0;
    return flic::Error::ok;
}

}  // namespace flicdump
