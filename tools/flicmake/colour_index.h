#pragma once
// The colours met so far, each with the number it was met as (0, 1, 2, ... in the order of
// first meeting): what gives RGB frames their shared palette. An open-addressing table of
// 24-bit colours, so that a pixel costs a probe or two and never an allocation; it grows past
// 256 colours only to count them for the message that refuses them.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace flicmake {

class ColourIndex {
  public:
    struct Found {
        int index;
        bool added;  // met for the first time
    };

    // `rgb` is R << 16 | G << 8 | B.
    Found add(std::uint32_t rgb) {
        for (std::size_t at = slot(rgb);; at = (at + 1) & mask()) {
            if (keys_[at] == rgb) return {indices_[at], false};
            if (keys_[at] != kFree) continue;
            if (2 * (count_ + 1) > keys_.size()) {
                grow();
                return add(rgb);
            }
            keys_[at] = rgb;
            indices_[at] = static_cast<int>(count_++);
            return {indices_[at], true};
        }
    }

    std::size_t size() const { return count_; }

  private:
    static constexpr std::uint32_t kFree = 0xFFFFFFFF;  // no 24-bit colour
    static constexpr unsigned kFirstBits = 10;          // a palette's 256 at a quarter full

    std::size_t mask() const { return keys_.size() - 1; }
    // Fibonacci hashing: the top bits of the product, as many as the table has slots.
    std::size_t slot(std::uint32_t rgb) const {
        return static_cast<std::size_t>((rgb * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
    }

    void grow() {
        std::vector<std::uint32_t> keys = std::move(keys_);
        std::vector<int> indices = std::move(indices_);
        ++bits_;
        keys_.assign(keys.size() * 2, kFree);
        indices_.assign(keys.size() * 2, 0);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == kFree) continue;
            std::size_t at = slot(keys[i]);
            while (keys_[at] != kFree) at = (at + 1) & mask();
            keys_[at] = keys[i];
            indices_[at] = indices[i];
        }
    }

    unsigned bits_ = kFirstBits;
    std::vector<std::uint32_t> keys_ =
        std::vector<std::uint32_t>(std::size_t{1} << kFirstBits, kFree);
    std::vector<int> indices_ = std::vector<int>(std::size_t{1} << kFirstBits, 0);
    std::size_t count_ = 0;
};

}  // namespace flicmake
