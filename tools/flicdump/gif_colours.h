#pragma once
// How a GIF frame's pixels are written as indices: into the global colour table, which gathers
// the colours the frames show as they come, or into a table of the frame's own.

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "rgb_palette.h"

namespace flicdump {

// Each palette entry the rectangle shows is written as `index[e]` (-1: it has none), and a
// pixel that kept as `transparent` (-1: it has none) or as its own where that is below
// 1 << code_size; `table` is the local colour table, empty for the global one.
struct GifCoding {
    std::array<int, 256> index;
    int transparent = -1;
    int code_size = 2;
    std::vector<std::uint32_t> table;
};

// How often each palette entry is shown by the changed pixels of a rectangle, and by the
// pixels that kept their colour.
struct EntryUse {
    std::array<std::uint32_t, 256> changed{}, kept{};
    bool any_kept() const;
};

class GlobalColours {
  public:
    // The colours of the entries `counts` uses, most used first (so that a frame that uses a
    // few needs short codes), those it lacks while it has room.
    void add(const RgbPalette& palette, const std::array<std::uint32_t, 256>& counts);
    bool full() const { return colours_.size() == 256; }
    const std::vector<std::uint32_t>& colours() const { return colours_; }

    // The whole picture of frame 1, its colours added first.
    GifCoding first_frame(const RgbPalette& palette, const std::array<std::uint32_t, 256>& counts);
    // A rectangle in this table's indices, the colours the changed pixels need added while
    // there is room; false when it still lacks one. The transparent index is the lowest the
    // changed pixels do not use, for the shortest codes.
    bool coding(const RgbPalette& palette, const EntryUse& use, GifCoding& out);

  private:
    std::vector<std::uint32_t> colours_;  // 0xRRGGBB
    std::unordered_map<std::uint32_t, int> index_;
};

// A rectangle in a table of its own: the colours the changed pixels need, most used first, an
// index for transparency, and in the entries left over up to the table's size the colours the
// most kept pixels show, so that they may be given their own colour.
GifCoding local_coding(const RgbPalette& palette, const EntryUse& use);

}  // namespace flicdump
