#include "flicwriter/smallest.h"

#include <algorithm>
#include <cstring>

namespace flicwriter {

namespace {

bool same_row(const Image& a, const Image& b, int y) {
    return std::memcmp(a.row(y), b.row(y), static_cast<std::size_t>(a.width)) == 0;
}

bool all_black(const Image& image) {
    return std::all_of(image.pixels.begin(), image.pixels.end(),
                       [](std::uint8_t p) { return p == 0; });
}

// The least data a BYTE_RUN of this size can have: a count byte and two-byte repeats.
std::size_t byte_run_floor(const Image& image) {
    return static_cast<std::size_t>(image.height) * (1 + 2 * ((image.width + 126) / 127));
}

// The least data a BYTE_RUN of this picture can have: a count byte a line and a byte for each
// run of equal pixels. One pass, to pass BYTE_RUN by where a delta is already smaller.
std::size_t byte_run_bound(const Image& image) {
    std::size_t runs = 0;
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.row(y);
        // Counted in bytes over blocks short enough not to wrap, which the compiler vectorises.
        for (int at = 1; at < image.width; at += 255) {
            const int end = std::min(image.width, at + 255);
            std::uint8_t block = 0;
            for (int x = at; x < end; ++x) block += row[x] != row[x - 1];
            runs += block;
        }
    }
    return runs + 2 * static_cast<std::size_t>(image.height);
}

// The least data a delta can have: for each line that changed its packet count and a packet
// head for each 128 changed units, and for each run of equal pixels (DELTA_FLI) or pixel pairs
// (DELTA_FLC) that holds a changed one, the cheaper of copying its changed units and one
// repeat packet. One pass, to pass a delta by where another
// chunk is already smaller.
// One line's part of the bound, over units of pixels or pixel pairs.
template <typename Unit>
std::size_t line_bound(const std::uint8_t* before, const std::uint8_t* after, int units) {
    // A run's changed units are counted until they cost as much as a repeat packet: a unit
    // counts if it changed and fewer than `cap` units before it in its run did. A unit with
    // `cap` units of its run before it is "deep"; the others count if they changed, in a vector
    // pass over blocks of 32 units, and the deep changed ones, few in most lines, are looked at
    // one by one.
    constexpr unsigned unit = sizeof(Unit), cap = sizeof(Unit) == 1 ? 3 : 2;
    constexpr int block = 32;
    const auto at = [](const std::uint8_t* row, int u) {
        Unit v;
        std::memcpy(&v, row + u * sizeof(Unit), sizeof(Unit));
        return v;
    };
    // Whether unit u, `cap` or more, is deep.
    const auto deep = [&](int u) {
        bool equal = true;
        for (unsigned d = 1; d <= cap; ++d)
            equal &= at(after, u - static_cast<int>(d)) == at(after, u);
        return equal;
    };
    // Whether changed unit u counts: fewer than `cap` units before it in its run changed.
    const auto deep_counts = [&](int u) {
        const Unit v = at(after, u);
        unsigned counted = 0;
        for (int j = u - 1; j >= 0 && counted < cap && at(after, j) == v; --j) {
            counted += at(after, j) != at(before, j);
        }
        return counted < cap;
    };
    std::size_t counted_units = 0, changed_units = 0;
    int u = 0;
    // The first units cannot be deep.
    for (; u < units && u < static_cast<int>(cap); ++u) {
        const unsigned changed = at(after, u) != at(before, u);
        counted_units += changed;
        changed_units += changed;
    }
    for (; u + block <= units; u += block) {
        std::uint8_t shallow = 0, deep_changed = 0;
        for (int k = u; k < u + block; ++k) {
            const std::uint8_t changed = at(after, k) != at(before, k);
            const std::uint8_t is_deep = deep(k);
            shallow += changed & !is_deep;
            deep_changed += changed & is_deep;
        }
        counted_units += shallow;
        changed_units += shallow + deep_changed;
        if (deep_changed == 0) continue;
        for (int k = u; k < u + block; ++k) {
            if (at(after, k) != at(before, k) && deep(k)) counted_units += deep_counts(k);
        }
    }
    for (; u < units; ++u) {
        if (at(after, u) == at(before, u)) continue;
        ++changed_units;
        counted_units += deep_counts(u);
    }
    // The line's packet count, and a 2-byte head for each packet: one covers 128 units.
    return counted_units * unit + unit + 2 * ((changed_units + 127) / 128);
}

// The most delta_bound() can come to: every changed pixel at its unit's cost, and every line's
// heads. A vector pass, to pass the bound itself by where it could not rule a delta out.
std::size_t delta_bound_ceiling(const Image& before, const Image& after, bool pairs) {
    // Counted in bytes over blocks short enough not to wrap, which the compiler vectorises.
    const std::uint8_t* b = before.pixels.data();
    const std::uint8_t* a = after.pixels.data();
    const std::size_t area = after.pixels.size();
    std::size_t changed = 0;
    for (std::size_t at = 0; at < area; at += 255) {
        const std::size_t end = std::min(area, at + 255);
        std::uint8_t block = 0;
        for (std::size_t i = at; i < end; ++i) block += b[i] != a[i];
        changed += block;
    }
    const std::size_t unit = pairs ? 2 : 1;
    const std::size_t heads = unit + 2 * ((after.width / unit + 127) / 128);
    return changed * unit + static_cast<std::size_t>(after.height) * heads;
}

std::size_t delta_bound(const Image& before, const Image& after, bool pairs) {
    std::size_t total = 0;
    for (int y = 0; y < after.height; ++y) {
        if (same_row(before, after, y)) continue;
        total += pairs ? line_bound<std::uint16_t>(before.row(y), after.row(y), after.width / 2)
                       : line_bound<std::uint8_t>(before.row(y), after.row(y), after.width);
    }
    return total;
}

// An LC line as plain copies from column 0, for a line that would need more than 255 packets.
int lc_line_copied(ByteWriter& out, const std::uint8_t* after, int width) {
    int packets = 0;
    for (int x = 0; x < width; x += 127, ++packets) {
        const int n = std::min(127, width - x);
        out.u8(0).s8(n).bytes({after + x, static_cast<std::size_t>(n)});
    }
    return packets;
}

}  // namespace

Chunk SmallestEncoder::byte_run(const Image& image) {
    const int width = image.width;
    changed_.assign(static_cast<std::size_t>(width), 1);
    ByteWriter out;
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.row(y);
        const std::size_t count_at = out.size();
        out.u8(0);
        int packets = 0;
        for (const LineStep& s : planner_.plan<kByteRunCosts>(row, changed_.data(), width)) {
            if (s.kind == LineStep::repeat) {
                for (int done = 0; done < s.length; done += 127, ++packets) {
                    out.s8(std::min(127, s.length - done)).u8(row[s.start]);
                }
            } else {
                for (int done = 0; done < s.length; done += 128, ++packets) {
                    const int n = std::min(128, s.length - done);
                    out.s8(-n).bytes({row + s.start + done, static_cast<std::size_t>(n)});
                }
            }
        }
        out.patch_u8(count_at, std::min(packets, 255));
    }
    return Chunk{kByteRun, std::move(out).data()};
}

std::optional<Chunk> SmallestEncoder::delta_fli(const Image& before, const Image& after) {
    int top = 0;
    while (top < after.height && same_row(before, after, top)) ++top;
    if (top == after.height) return std::nullopt;
    int bottom = after.height - 1;
    while (same_row(before, after, bottom)) --bottom;

    const int width = after.width;
    changed_.resize(static_cast<std::size_t>(width));
    ByteWriter out;
    out.u16(top).u16(bottom - top + 1);
    for (int y = top; y <= bottom; ++y) {
        const std::size_t count_at = out.size();
        out.u8(0);
        const std::uint8_t* b = before.row(y);
        const std::uint8_t* a = after.row(y);
        if (std::memcmp(a, b, static_cast<std::size_t>(width)) == 0) continue;
        std::uint8_t* const changed = changed_.data();
        for (int x = 0; x < width; ++x) changed[x] = a[x] != b[x];
        int packets = 0;
        int at = 0;  // the column the next packet's skip counts from
        for (const LineStep& s : planner_.plan<kLcCosts>(a, changed_.data(), width)) {
            if (s.kind == LineStep::skip) continue;
            const int max = s.kind == LineStep::copy ? 127 : 128;
            for (int done = 0; done < s.length; ++packets) {
                // Skips are bytes: a longer gap is crossed by copying one unchanged pixel.
                while (s.start + done - at > 255) {
                    out.u8(255).s8(1).u8(a[at + 255]);
                    at += 256;
                    ++packets;
                }
                const int x = s.start + done;
                const int n = std::min(max, s.length - done);
                out.u8(x - at);
                if (s.kind == LineStep::copy) {
                    out.s8(n).bytes({a + x, static_cast<std::size_t>(n)});
                } else {
                    out.s8(-n).u8(a[x]);
                }
                done += n;
                at = x + n;
            }
        }
        if (packets > 255) {
            out.truncate(count_at + 1);
            packets = lc_line_copied(out, a, width);
        }
        out.patch_u8(count_at, packets);
    }
    return Chunk{kDeltaFli, std::move(out).data()};
}

std::optional<Chunk> SmallestEncoder::delta_flc(const Image& before, const Image& after) {
    const int width = after.width;
    const int words = width / 2;
    const bool odd = width % 2 != 0;
    changed_.resize(static_cast<std::size_t>(words));
    words_.resize(static_cast<std::size_t>(words));
    ByteWriter out;
    out.u16(0);
    int lines = 0;
    int skipped = 0;
    for (int y = 0; y < after.height; ++y) {
        if (same_row(before, after, y)) {
            ++skipped;
            continue;
        }
        for (; skipped > 0; skipped -= std::min(skipped, 16384)) {
            out.s16(-std::min(skipped, 16384));
        }
        const std::uint8_t* b = before.row(y);
        const std::uint8_t* a = after.row(y);
        if (odd && b[width - 1] != a[width - 1]) out.u16(0x8000 | a[width - 1]);
        for (int w = 0; w < words; ++w) {
            words_[w] = static_cast<std::uint16_t>(a[2 * w] | a[2 * w + 1] << 8);
            changed_[w] = (a[2 * w] != b[2 * w]) | (a[2 * w + 1] != b[2 * w + 1]);
        }
        const std::size_t count_at = out.size();
        out.u16(0);
        int packets = 0;
        int at = 0;  // the word the next packet's skip counts from
        for (const LineStep& s : planner_.plan<kSs2Costs>(words_.data(), changed_.data(), words)) {
            if (s.kind == LineStep::skip) continue;
            const int max = s.kind == LineStep::copy ? 127 : 128;
            for (int done = 0; done < s.length; ++packets) {
                // Skips count pixels in a byte: a longer gap is crossed by copying one pair.
                while (s.start + done - at > 127) {
                    out.u8(254).s8(1).u8(a[2 * (at + 127)]).u8(a[2 * (at + 127) + 1]);
                    at += 128;
                    ++packets;
                }
                const int w = s.start + done;
                const int n = std::min(max, s.length - done);
                out.u8(2 * (w - at));
                if (s.kind == LineStep::copy) {
                    out.s8(n).bytes({a + 2 * w, static_cast<std::size_t>(2 * n)});
                } else {
                    out.s8(-n).u8(a[2 * w]).u8(a[2 * w + 1]);
                }
                done += n;
                at = w + n;
            }
        }
        out.patch_u16(count_at, static_cast<unsigned>(packets));
        ++lines;
    }
    if (lines == 0) return std::nullopt;
    out.patch_u16(0, static_cast<unsigned>(lines));
    return Chunk{kDeltaFlc, std::move(out).data()};
}

Chunk SmallestEncoder::whole(const Image& image) {
    if (all_black(image)) return black();
    const std::size_t area = image.pixels.size();
    if (byte_run_floor(image) >= area) return fli_copy(image);
    Chunk run = byte_run(image);
    return stored_size(run) < 6 + area + area % 2 ? run : fli_copy(image);
}

std::optional<Chunk> SmallestEncoder::change(const Image& before, const Image& after,
                                             std::uint16_t file_type) {
    if (before.pixels == after.pixels) return std::nullopt;
    if (all_black(after)) return black();
    // Each chunk is made only where its bound is below the best so far; FLI_COPY is the first.
    const std::size_t area = after.pixels.size();
    std::optional<Chunk> best;
    std::size_t best_size = 6 + area + area % 2;
    const auto consider = [&](Chunk&& chunk) {
        if (stored_size(chunk) < best_size) {
            best_size = stored_size(chunk);
            best = std::move(chunk);
        }
    };
    const auto may_win = [&](bool pairs) {
        return 6 + delta_bound_ceiling(before, after, pairs) < best_size ||
               6 + delta_bound(before, after, pairs) < best_size;
    };
    if (may_win(false)) consider(*delta_fli(before, after));
    if (file_type == kFlc && may_win(true)) {
        consider(*delta_flc(before, after));
    }
    if (6 + std::max(byte_run_floor(after), byte_run_bound(after)) < best_size) {
        consider(byte_run(after));
    }
    return best ? std::move(best) : fli_copy(after);
}

}  // namespace flicwriter
