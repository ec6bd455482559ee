/*
 * Chooses the colour table and indices for the frames of a GIF. GlobalColours holds one table for
 * the whole animation: first_frame() fills it by use, and coding() adds the colours of a later
 * frame's changed pixels, or returns false when one does not fit. local_coding() builds a table
 * for one frame alone. Colours are appended and not moved, so indices given to earlier frames stay
 * valid.
 */
#include "gif_colours.h"

#include <algorithm>

#include "changed_area.h"
#include "gif_blocks.h"

namespace flicdump {

namespace {

// The entries of `counts` that are used, most used first.
std::vector<int> by_use(const std::array<std::uint32_t, 256>& counts) {
    std::vector<int> entries;
    for (int e = 0; e < 256; ++e) {
        if (counts[e] > 0) entries.push_back(e);
    }
    // Stable, so entries used equally often stay in palette order and the same input gives the
    // same table.
    std::stable_sort(entries.begin(), entries.end(),
                     [&](int a, int b) { return counts[a] > counts[b]; });
    return entries;
}

// LZW codes start one bit wider than the indices need, and indices take at least 2 bits.
int code_size_for(int largest_index) {
    // A largest index of 4 needs 3 bits; one of 1 needs 1, raised to 2.
    return std::max(2, table_bits(largest_index + 1));
}

}  // namespace

bool EntryUse::any_kept() const {
    return std::any_of(kept.begin(), kept.end(), [](std::uint32_t n) { return n > 0; });
}

void GlobalColours::add(const RgbPalette& palette, const std::array<std::uint32_t, 256>& counts) {
    for (int e : by_use(counts)) {
        // The most used colours went in first, so those left out of a full table are the rarest.
        if (full()) return;
        const std::uint32_t c = colour_of(palette, e);
        // Palette entries of the same colour share one index, as emplace() refuses the second.
        if (index_.emplace(c, static_cast<int>(colours_.size())).second) colours_.push_back(c);
    }
}

GifCoding GlobalColours::first_frame(const RgbPalette& palette,
                                     const std::array<std::uint32_t, 256>& counts) {
    add(palette, counts);
    GifCoding coding;
    int largest = 0;
    for (int e = 0; e < 256; ++e) {
        const auto found = index_.find(colour_of(palette, e));
        coding.index[e] = found == index_.end() ? -1 : found->second;
        if (counts[e] > 0) largest = std::max(largest, coding.index[e]);
    }
    coding.code_size = code_size_for(largest);
    return coding;
}

// On false, `out` is only partly filled, and the colours added on the way stay in the global
// table.
bool GlobalColours::coding(const RgbPalette& palette, const EntryUse& use, GifCoding& out) {
    add(palette, use.changed);
    std::array<bool, 256> needed{};
    int largest = 0;
    for (int e = 0; e < 256; ++e) {
        const auto found = index_.find(colour_of(palette, e));
        out.index[e] = found == index_.end() ? -1 : found->second;
        if (use.changed[e] == 0) continue;
        if (out.index[e] < 0) return false;
        needed[out.index[e]] = true;
        largest = std::max(largest, out.index[e]);
    }
    out.transparent = -1;
    if (use.any_kept()) {
        const int size = static_cast<int>(colours_.size());
        for (int t = 0; t < size && out.transparent < 0; ++t) {
            // An index that holds a real colour will do, as long as no changed pixel of this frame
            // uses it: with 0, 1 and 3 needed, 2 becomes transparent.
            if (!needed[t]) out.transparent = t;
        }
        if (out.transparent < 0 && size < 256) {
            // An entry of its own, which no colour maps to.
            out.transparent = size;
            colours_.push_back(0);
        }
        if (out.transparent >= 0) {
            largest = std::max(largest, out.transparent);
        } else {
            // Every index is needed: every colour is there, for the pixels that kept too.
            for (int e = 0; e < 256; ++e) {
                if (use.kept[e] > 0) largest = std::max(largest, out.index[e]);
            }
        }
    }
    out.code_size = code_size_for(largest);
    // An empty table makes put_image_descriptor() leave out the local one.
    out.table.clear();
    return true;
}

GifCoding local_coding(const RgbPalette& palette, const EntryUse& use) {
    GifCoding local;
    local.index.fill(-1);
    std::unordered_map<std::uint32_t, int> index;
    const auto add = [&](int e) {
        const std::uint32_t c = colour_of(palette, e);
        const auto [at, added] = index.emplace(c, static_cast<int>(local.table.size()));
        if (added) local.table.push_back(c);
        local.index[e] = at->second;
    };
    // Changed colours go first: they must be in the table, and 256 entries at most always fit.
    for (int e : by_use(use.changed)) add(e);
    // With 256 colours needed there is no room for transparency, and none is needed: the kept
    // pixels' colours are among them.
    if (use.any_kept() && local.table.size() < 256) {
        local.transparent = static_cast<int>(local.table.size());
        // This black filler is not entered in `index`, so a real black gets an index of its own.
        local.table.push_back(0);
    }
    // Fixed before the kept colours are added, which may fill the padding but not double the
    // table: 4 changed colours and the transparent entry make 5, so 3 of the 8 places are left.
    const int bits = table_bits(static_cast<int>(local.table.size()));
    for (int e : by_use(use.kept)) {
        if (index.count(colour_of(palette, e)) > 0 ||
            static_cast<int>(local.table.size()) < (1 << bits)) {
            add(e);
        }
    }
    local.code_size = std::max(2, bits);
    return local;
}

}  // namespace flicdump
