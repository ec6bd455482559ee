/*
 * Collects bytes in a growing vector. The wider writes are all built from u8, low byte first, and
 * return the writer so that calls can be chained; the patch calls fill in values known only later.
 */
#pragma once
// Builds little-endian byte strings, for chunk data written by hand or by the encoders.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace flicwriter {

using Bytes = std::vector<std::uint8_t>;

class ByteWriter {
  public:
    ByteWriter& u8(unsigned v) {
        bytes_.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    // Negative values are stored in two's complement: -1 becomes 0xFF.
    ByteWriter& s8(int v) { return u8(static_cast<std::uint8_t>(v)); }
    // 0x1234 is written as 34 12; bits above the sixteenth are dropped.
    ByteWriter& u16(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    ByteWriter& s16(int v) { return u16(static_cast<std::uint16_t>(v)); }
    ByteWriter& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    ByteWriter& bytes(std::span<const std::uint8_t> v) {
        bytes_.insert(bytes_.end(), v.begin(), v.end());
        return *this;
    }
    ByteWriter& bytes(std::initializer_list<std::uint8_t> v) {
        bytes_.insert(bytes_.end(), v.begin(), v.end());
        return *this;
    }
    // Write over bytes already written at `offset`.
    void patch_u8(std::size_t offset, unsigned v) { bytes_[offset] = static_cast<std::uint8_t>(v); }
    // Both bytes must already exist, since patching never grows the vector.
    void patch_u16(std::size_t offset, unsigned v) {
        bytes_[offset] = static_cast<std::uint8_t>(v);
        bytes_[offset + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    void patch_u32(std::size_t offset, std::uint32_t v) {
        patch_u16(offset, v & 0xFFFF);
        patch_u16(offset + 2, v >> 16);
    }
    // Drops what was written from `size` on.
    void truncate(std::size_t size) { bytes_.resize(size); }
    std::size_t size() const { return bytes_.size(); }
    const Bytes& data() const& { return bytes_; }
    // Moves the bytes out, so a named writer needs std::move(writer).data(); a chained call yields
    // an lvalue and gets the reference above.
    Bytes data() && { return std::move(bytes_); }

  private:
    Bytes bytes_;
};

}  // namespace flicwriter
