#include "exercise.h"

#include <algorithm>
#include <cstring>

#include "flic/decoder.h"

namespace flicfuzz {

namespace {

// Serves the bytes by copy only, so that the decoder's chunk buffer is used.
class CopyingSource final : public flic::Source {
  public:
    CopyingSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint64_t size() const override { return size_; }
    bool read(std::uint64_t offset, std::size_t length, std::uint8_t* out) override {
        if (offset > size_ || length > size_ - offset) return false;
        if (length != 0) std::memcpy(out, data_ + offset, length);
        return true;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
};

flic::Error play(flic::Source& source) {
    flic::Decoder decoder;
    flic::Error error = decoder.open(source);
    if (error != flic::Error::ok) return error;
    // Twice round the loop, bounded so that huge images with many frames stay quick.
    const std::uint64_t area = std::max<std::uint64_t>(
        1, std::uint64_t(decoder.width()) * std::uint64_t(decoder.height()));
    const std::uint64_t frames =
        std::min<std::uint64_t>(2 * std::uint64_t(decoder.header().frames) + 3,
                                std::max<std::uint64_t>(3, (64u << 20) / area));
    for (std::uint64_t i = 0; i < frames && error == flic::Error::ok; ++i) {
        error = decoder.next_frame();
        for (std::uint8_t v : decoder.palette()) {
            if (v > 63) __builtin_trap();
        }
    }
    return error;
}

}  // namespace

flic::Error exercise(const std::uint8_t* data, std::size_t size) {
    flic::MemorySource memory({data, size});
    const flic::Error in_place = play(memory);
    CopyingSource copying(data, size);
    const flic::Error copied = play(copying);
    // Both ways of reading must see the same file.
    if (in_place != copied) __builtin_trap();
    return in_place;
}

}  // namespace flicfuzz
