#pragma once
// The 128-byte file header of a FLIC file.

#include <cstddef>
#include <cstdint>

#include "flic/error.h"
#include "flic/source.h"

namespace flic {

inline constexpr std::uint16_t kFliType = 0xAF11;  // FLI: speed in 1/70 s jiffies
inline constexpr std::uint16_t kFlcType = 0xAF12;  // FLC: speed in milliseconds
inline constexpr std::size_t kHeaderSize = 128;

struct Header {
    std::uint32_t size = 0;  // as written; never used for reading
    std::uint16_t type = 0;
    std::uint16_t frames = 0;  // not counting the ring frame
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t depth = 0;
    std::uint16_t flags = 0;
    // Time per frame in the file's unit: jiffies of 1/70 s for FLI, milliseconds for FLC.
    std::uint32_t speed = 0;
    std::uint32_t oframe1 = 0;  // FLC only; 0 in FLI files
    std::uint32_t oframe2 = 0;  // FLC only; 0 in FLI files

    bool is_flc() const { return type == kFlcType; }
};

// Fills `header` from the first 128 bytes of a file; wrong_type unless the type is FLI or FLC.
Error parse_header(const std::uint8_t* bytes, Header& header);
// Reads and parses the header; wrong_type also when the file is shorter than the header.
Error read_header(Source& source, Header& header);

}  // namespace flic
