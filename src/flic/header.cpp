#include "flic/header.h"

#include "flic/bytes.h"

namespace flic {

Error parse_header(const std::uint8_t* bytes, Header& header) {
    Header h;
    h.size = load_u32(bytes + 0);
    h.type = load_u16(bytes + 4);
    if (h.type != kFliType && h.type != kFlcType) return Error::wrong_type;
    h.frames = load_u16(bytes + 6);
    h.width = load_u16(bytes + 8);
    h.height = load_u16(bytes + 10);
    h.depth = load_u16(bytes + 12);
    h.flags = load_u16(bytes + 14);
    if (h.is_flc()) {
        h.speed = load_u32(bytes + 16);
        h.oframe1 = load_u32(bytes + 80);
        h.oframe2 = load_u32(bytes + 84);
    } else {
        // In FLI files the speed is a 16-bit field and the rest of the header is unused.
        h.speed = load_u16(bytes + 16);
    }
    header = h;
    return Error::ok;
}

Error read_header(Source& source, Header& header) {
    std::uint8_t bytes[kHeaderSize];
    if (!source.read(0, kHeaderSize, bytes)) return Error::wrong_type;
    return parse_header(bytes, header);
}

}  // namespace flic
