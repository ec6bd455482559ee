#pragma once
// The LZW compression of a GIF image's indices, where some pixels may take either of two
// indices (a pixel that keeps its colour: the transparent index, or its colour's own): each
// takes the one that makes the string being matched longer, the first where both do or
// neither does.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace flicdump {

class GifLzw {
  public:
    // Appends the image data: the minimum code size (2..8), the codes in sub-blocks and the
    // block terminator. Pixel i is `first[i]` or `second[i]` (the same index where there is no
    // choice); every index is below 1 << code_size. Once the table of strings is full it is
    // cleared, or with `keep_full_table` used as it is to the end (which packs a picture that
    // repeats better, one that changes worse). Returns whether the table filled.
    bool encode(int code_size, const std::uint8_t* first, const std::uint8_t* second,
                std::size_t count, bool keep_full_table, std::vector<std::uint8_t>& out);

  private:
    static constexpr int kMaxCodes = 4096;
    static constexpr int kSlotBits = 13;  // twice the most codes, for short probes
    static constexpr std::uint32_t kSlots = 1u << kSlotBits;

    // The code of string `prefix` + `index`, or -1.
    int find(int prefix, std::uint8_t index) const {
        const std::uint32_t key = (std::uint32_t(prefix) << 8 | index) + 1;
        for (std::uint32_t s = slot(key);; s = (s + 1) & (kSlots - 1)) {
            if (keys_[s] == key) return codes_[s];
            if (keys_[s] == 0) return -1;
        }
    }
    int reach(int code, const std::uint8_t* first, const std::uint8_t* second, std::size_t at,
              std::size_t count) const;
    void insert(int prefix, std::uint8_t index, int code);
    static std::uint32_t slot(std::uint32_t key) { return (key * 2654435761u) >> (32 - kSlotBits); }
    void clear_table();

    std::uint32_t keys_[kSlots] = {};
    std::uint16_t codes_[kSlots] = {};
    std::uint32_t used_[kMaxCodes];  // the slots filled since the last clear
    int used_count_ = 0;
};

}  // namespace flicdump
