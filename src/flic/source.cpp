/*
 * Lends or copies byte ranges of a file held in memory; read() goes through view(), so both share
 * one bounds check.
 */
#include "flic/source.h"

#include <cstring>

namespace flic {

const std::uint8_t* Source::view(std::uint64_t, std::size_t) {
    return nullptr;
}

const std::uint8_t* MemorySource::view(std::uint64_t offset, std::size_t length) {
    // Testing the offset first keeps the subtraction from wrapping, and avoids the overflow of
    // offset + length.
    if (offset > bytes_.size() || length > bytes_.size() - offset) return nullptr;
    return bytes_.data() + offset;
}

bool MemorySource::read(std::uint64_t offset, std::size_t length, std::uint8_t* out) {
    const std::uint8_t* bytes = view(offset, length);
    if (bytes == nullptr) return false;
    if (length != 0) std::memcpy(out, bytes, length);
    return true;
}

}  // namespace flic
