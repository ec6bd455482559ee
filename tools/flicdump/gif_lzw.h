#pragma once
// The LZW compression of a GIF image's indices, where some pixels may take either of two
// indices (a pixel that keeps its colour: the transparent index, or its colour's own): each
// takes the one that makes the string being matched longer, the first where both do or
// neither does.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace flicdump {

class GifLzw {
  public:
    // Appends the image data: the minimum code size (2..8), the codes in sub-blocks and the
    // block terminator. Pixel i is `first[i]` or `second[i]` (the same index where there is no
    // choice); every index is below 1 << code_size. Where both go on, the first is taken, or
    // with `look_ahead` the one that goes on longer. Once the table of strings is full it is
    // cleared, or with `keep_full_table` used as it is to the end (which packs a picture that
    // repeats better, one that changes worse). Returns whether the table filled. Stops, with
    // more than `limit` bytes appended, once it is clear that the data takes more: past the
    // limit, or well behind the pace of the last packing without a limit.
    bool encode(int code_size, const std::uint8_t* first, const std::uint8_t* second,
                std::size_t count, bool look_ahead, bool keep_full_table, std::size_t limit,
                std::vector<std::uint8_t>& out);

  private:
    static constexpr int kMaxCodes = 4096;

    // The code of string `prefix` + `index`, or -1: the table holds each string's next code
    // for every index, a row of 1 << code_size per string, so that a step is one load.
    int find(int prefix, std::uint8_t index) const {
        return int(next_[(std::size_t(prefix) << row_bits_) | index]) - 1;
    }
    int reach(int code, const std::uint8_t* first, const std::uint8_t* second, std::size_t at,
              std::size_t count) const;
    void insert(int prefix, std::uint8_t index, int code);
    void clear_table();
    void make_room(int code_size);
    static bool too_long(std::size_t limit, std::vector<std::uint8_t>& out);

    static constexpr std::size_t kPace = 1 << 13;  // pixels between checks of the pace
    std::vector<std::uint32_t> pace_;  // bytes written by each check, packing without a limit
    int row_bits_ = 8;
    std::vector<std::uint8_t> raw_;  // the codes as bytes, before they go into sub-blocks
    struct Free {
        void operator()(void* p) const { std::free(p); }
    };
    // Rows as wide as the largest code size yet (up to 2 MiB for 8 bits), taken from the
    // allocator already zero: a large block comes fresh from the system, so that only the
    // pages of rows an image reaches are ever touched, and few colours take a small table.
    std::unique_ptr<std::uint16_t[], Free> next_;
    int table_bits_ = 0;
    std::uint32_t used_[kMaxCodes];  // the entries filled since the last clear
    int used_count_ = 0;
};

}  // namespace flicdump
