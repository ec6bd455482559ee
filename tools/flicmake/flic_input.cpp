/*
 * Turns a FLIC held in memory into a list of frames, reading each frame twice. The decoder gives
 * the pixels, the delay and a 6-bit palette, while apply_palettes walks the same frame's chunks to
 * keep the 8-bit colours in a palette that lasts from frame to frame. The two are then merged
 * entry by entry. Frames are appended as they are decoded, so after a failure the list holds those
 * before it.
 */
#include "flic_input.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "flic/chunks.h"
#include "flic/decoder.h"

namespace flicmake {

namespace {

// Applies the COLOR_256 and COLOR_64 chunks of the frame at `offset` to an 8-bit palette.
void apply_palettes(flic::Source& source, std::uint64_t offset, flicwriter::RgbPalette& palette,
                    std::uint64_t& next) {
    flic::FrameChunk frame;
    if (flic::read_frame_chunk(source, offset, frame) != flic::Error::ok) return;
    // Set before the subchunks are read, so a damaged one ends the palette work for this frame but
    // not the step to the next.
    next = frame.end();
    std::uint64_t at = offset + flic::kFrameHeaderSize;
    for (int k = 0; k < frame.subchunks; ++k) {
        flic::Subchunk chunk;
        if (flic::read_subchunk(source, frame, at, chunk) != flic::Error::ok) return;
        at = chunk.end();
        if (chunk.type != flic::kColor256 && chunk.type != flic::kColor64) continue;
        std::vector<std::uint8_t> data(chunk.data_size);
        if (!source.read(chunk.data_offset(), data.size(), data.data())) return;
        const bool six = chunk.type == flic::kColor64;
        std::size_t p = 2;
        int index = 0;
        // The chunk opens with a 16-bit packet count, low byte first: bytes 4, 0 mean 4 packets.
        const int packets = data.size() < 2 ? 0 : data[0] | data[1] << 8;
        for (int n = 0; n < packets && p + 2 <= data.size(); ++n) {
            // The skip counts from where the last packet ended. Skip 2 with count 3 sets entries 2
            // to 4; a following skip of 4 with count 1 sets entry 9.
            index += data[p];
            // A count byte of 0 stands for 256, a whole palette.
            int count = data[p + 1] == 0 ? 256 : data[p + 1];
            p += 2;
            // Stops at the palette's end or at the data's, whichever comes first, so a short chunk
            // still sets the colours it has in full.
            for (; count > 0 && index < 256 && p + 3 <= data.size(); --count, ++index, p += 3) {
                for (int c = 0; c < 3; ++c) {
                    palette[3 * index + c] =
                        six ? flicwriter::widened(data[p + c] & 63) : data[p + c];
                }
            }
        }
    }
}

}  // namespace

bool read_flic(const std::string& path, std::vector<ReadFrame>& frames, std::string& problem) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = path + ": " + std::strerror(errno);
        return false;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    return read_flic(bytes, path, frames, problem);
}

bool read_flic(const std::vector<std::uint8_t>& bytes, const std::string& path,
               std::vector<ReadFrame>& frames, std::string& problem) {
    flic::MemorySource source(bytes);
    flic::Decoder decoder;
    if (const flic::Error e = decoder.open(source); e != flic::Error::ok) {
        problem = path + ": " + flic::error_text(e);
        return false;
    }
    const flic::Header& header = decoder.header();
    const std::uint64_t unit = header.is_flc() ? kTicksPerMs : kTicksPerJiffy;
    std::uint64_t offset = 0;
    flic::find_first_frame(source, header, offset);
    flicwriter::RgbPalette wide{};
    const std::size_t area = std::size_t(decoder.width()) * decoder.height();
    for (int n = 1; n <= header.frames; ++n) {
        if (const flic::Error e = decoder.next_frame(); e != flic::Error::ok) {
            problem = path + ", frame " + std::to_string(n) + ": " + flic::error_text(e);
            return false;
        }
        // Needed for every frame, even one without colours, because it also moves offset to the
        // next frame. The start goes in by value, so the same variable can take the result.
        apply_palettes(source, offset, wide, offset);
        ReadFrame frame;
        frame.name = path + ", frame " + std::to_string(n);
        frame.width = decoder.width();
        frame.height = decoder.height();
        frame.indexed = true;
        frame.pixels.assign(decoder.pixels(), decoder.pixels() + area);
        // The decoder's palette is the one shown; the 8-bit one only adds its low bits.
        const flic::Palette& shown = decoder.palette();
        for (std::size_t c = 0; c < shown.size(); ++c) {
            // A shown value of 50 keeps a wide value of 203, since 203 >> 2 is 50. If wide held 90
            // (22 after the shift), the two would disagree and the decoder's 50 would be widened
            // instead.
            frame.palette[c] = wide[c] >> 2 == shown[c] ? wide[c] : flicwriter::widened(shown[c]);
        }
        // The delay is in milliseconds for an FLC and in jiffies for an FLI; unit brings both to
        // the same ticks.
        frame.time = decoder.delay() * unit;
        frames.push_back(std::move(frame));
    }
    if (frames.empty()) {
        problem = path + ": the file holds no frame";
        return false;
    }
    return true;
}

}  // namespace flicmake
