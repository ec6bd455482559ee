#pragma once
// A FLIC file as a list of frames of chunks, and its bytes. Every field that a decoder could
// trip over can be set on purpose: the header's frame count and oframe1, a prefix chunk, a
// missing ring frame, a last frame without its pad byte, chunks of any type and content.

#include <cstdint>
#include <optional>
#include <vector>

#include "flicwriter/byte_writer.h"

namespace flicwriter {

inline constexpr std::uint16_t kFli = 0xAF11;
inline constexpr std::uint16_t kFlc = 0xAF12;

// Subchunk types.
inline constexpr std::uint16_t kColor256 = 4;
inline constexpr std::uint16_t kDeltaFlc = 7;
inline constexpr std::uint16_t kColor64 = 11;
inline constexpr std::uint16_t kDeltaFli = 12;
inline constexpr std::uint16_t kBlack = 13;
inline constexpr std::uint16_t kByteRun = 15;
inline constexpr std::uint16_t kFliCopy = 16;
inline constexpr std::uint16_t kPstamp = 18;

struct Chunk {
    std::uint16_t type = 0;
    Bytes data;  // without the 6-byte header; the writer adds header and pad byte
};

struct Frame {
    std::vector<Chunk> chunks;
    std::uint16_t delay = 0;  // FLC: the frame's own delay in ms when nonzero
};

struct File {
    std::uint16_t type = kFlc;
    std::uint16_t width = 320;
    std::uint16_t height = 200;
    std::uint32_t speed = 70;  // FLI: jiffies (16 bits are written); FLC: ms
    std::vector<Frame> frames;
    std::optional<Frame> ring;  // written after the last frame when present

    std::optional<Bytes> prefix;                 // a 0xF100 chunk between header and frame 1
    std::optional<std::uint16_t> frames_field;   // header frame count, if not frames.size()
    std::optional<std::uint32_t> oframe1_field;  // FLC: if not the real offset of frame 1
    bool pad_last = true;  // false: the file ends without the last chunk's pad byte
};

Bytes write_file(const File& file);

// Writes `bytes` to `path`; false on failure.
bool save(const Bytes& bytes, const char* path);

}  // namespace flicwriter
