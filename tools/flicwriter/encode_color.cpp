/*
 * Builds a palette chunk from packets of skip, count and colour entries, covering the whole
 * palette or just the entries that differ between two palettes. The packet count leads the data
 * and is patched in at the end; when no entry differs there is no chunk.
 */
#include "flicwriter/encode.h"

namespace flicwriter {

namespace {

bool entry_equal(const Palette& a, const Palette& b, int i) {
    return a[3 * i] == b[3 * i] && a[3 * i + 1] == b[3 * i + 1] && a[3 * i + 2] == b[3 * i + 2];
}

}  // namespace

std::optional<Chunk> color(std::uint16_t type, const Palette& before, const Palette& after,
                           bool full) {
    const auto component = [type](std::uint8_t v) {
        // Repeats the top bits below the shifted value, so that 63 becomes 252 | 3 = 255 and 0
        // stays 0.
        return type == kColor256 ? static_cast<std::uint8_t>((v << 2) | (v >> 4)) : v;
    };
    ByteWriter out;
    out.u16(0);
    int packets = 0;
    int index = 0;
    while (index < 256) {
        int next = index;
        while (!full && next < 256 && entry_equal(before, after, next)) ++next;
        if (next == 256) break;
        int count = 0;
        while (next + count < 256 && (full || !entry_equal(before, after, next + count))) {
            ++count;
        }
        // The count is a byte, so all 256 entries are written as 0.
        out.u8(next - index).u8(count == 256 ? 0 : count);
        for (int k = 0; k < 3 * count; ++k) out.u8(component(after[3 * next + k]));
        index = next + count;
        ++packets;
    }
    if (packets == 0) return std::nullopt;
    out.patch_u16(0, packets);
    return Chunk{type, std::move(out).data()};
}

}  // namespace flicwriter
