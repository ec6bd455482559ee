/*
 * Lays out a FLIC file in memory and saves it: a 128-byte header, an optional prefix chunk, the
 * frames and an optional ring frame. Sizes and frame offsets are known only once the bytes are
 * there, so they are written as 0 and patched. The padded flag travels through the chunk and frame
 * writers to tell whether the very last byte is a pad that may be dropped.
 */
#include "flicwriter/file.h"

#include <cstdio>

namespace flicwriter {

namespace {

void write_chunk(ByteWriter& out, const Chunk& chunk, bool& padded) {
    const std::size_t size = 6 + chunk.data.size();
    // The pad byte counts in the size field: 5 bytes of data make 11, written as 12.
    padded = size % 2 != 0;
    out.u32(static_cast<std::uint32_t>(size + (padded ? 1 : 0))).u16(chunk.type);
    out.bytes(chunk.data);
    if (padded) out.u8(0);
}

void write_frame(ByteWriter& out, const Frame& frame, bool& padded) {
    const std::size_t start = out.size();
    out.u32(0).u16(0xF1FA).u16(static_cast<unsigned>(frame.chunks.size())).u16(frame.delay);
    out.bytes({0, 0, 0, 0, 0, 0});
    // Without this reset, a last frame with no chunks would pass on the flag of the frame before.
    padded = false;
    for (const Chunk& chunk : frame.chunks) write_chunk(out, chunk, padded);
    out.patch_u32(start, static_cast<std::uint32_t>(out.size() - start));
}

}  // namespace

Bytes write_file(const File& file) {
    ByteWriter out;
    out.u32(0).u16(file.type);
    out.u16(file.frames_field.value_or(static_cast<std::uint16_t>(file.frames.size())));
    out.u16(file.width).u16(file.height).u16(8).u16(file.type == kFlc ? 3 : 0);
    if (file.type == kFlc) {
        out.u32(file.speed);
    } else {
        out.u16(file.speed).u16(0);
    }
    while (out.size() < 128) out.u8(0);

    bool padded = false;
    if (file.prefix) write_chunk(out, Chunk{0xF100, *file.prefix}, padded);
    // Taken after the prefix chunk, so that the offset points at frame 1 itself.
    std::uint32_t oframe1 = static_cast<std::uint32_t>(out.size());
    std::uint32_t oframe2 = 0;
    for (std::size_t i = 0; i < file.frames.size(); ++i) {
        if (i == 1) oframe2 = static_cast<std::uint32_t>(out.size());
        write_frame(out, file.frames[i], padded);
    }
    // With a single frame, the second offset is where the ring frame starts, if there is one.
    if (file.frames.size() == 1) oframe2 = static_cast<std::uint32_t>(out.size());
    if (file.ring) write_frame(out, *file.ring, padded);

    out.patch_u32(0, static_cast<std::uint32_t>(out.size()));
    if (file.type == kFlc) {
        out.patch_u32(80, file.oframe1_field.value_or(oframe1));
        out.patch_u32(84, oframe2);
    }
    Bytes bytes = std::move(out).data();
    // The sizes are already patched and still count the byte removed here.
    if (!file.pad_last && padded) bytes.pop_back();
    return bytes;
}

bool save(const Bytes& bytes, const char* path) {
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; its own result
    // matters because buffered bytes may be written only then.
    return std::fclose(f) == 0 && written;
}

}  // namespace flicwriter
