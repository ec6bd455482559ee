// DELTA_FLI (LC) and DELTA_FLC (SS2).

#include <cassert>
#include <cstring>

#include "flicwriter/encode.h"

namespace flicwriter {

namespace {

// Compares a.width bytes, so both images must have the same width and hold row y.
bool same_row(const Image& a, const Image& b, int y) {
    return std::memcmp(a.row(y), b.row(y), static_cast<std::size_t>(a.width)) == 0;
}

// The packets of one LC line: (skip, count) pairs over the changed pixels. Returns the
// number of packets, or -1 when the line needs more than 255.
int lc_line(ByteWriter& out, const std::uint8_t* before, const std::uint8_t* after, int width) {
    // x is the first pixel not yet covered. Each turn passes over a gap, then writes one repeat or
    // one copy.
    int packets = 0;
    int x = 0;
    for (;;) {
        int next = x;
        while (next < width && before[next] == after[next]) ++next;
        // Unchanged pixels at the end of the line need no packet.
        if (next == width) break;
        // Skips are bytes: a longer gap is crossed by copying one unchanged pixel.
        while (next - x > 255) {
            // This packet covers 256 pixels, so a gap of 300 becomes it and a skip of 44. The
            // copied pixel lies before next, so copying it does not alter the picture.
            out.u8(255).s8(1).u8(after[x + 255]);
            x += 256;
            ++packets;
        }
        out.u8(next - x);
        x = next;
        // The run is measured in the new line alone and may extend over unchanged pixels. 128 is
        // the longest, as -128 is the lowest signed byte.
        int run = 1;
        while (x + run < width && run < 128 && after[x + run] == after[x]) ++run;
        // A repeat packet takes 3 bytes, so two equal pixels inside a copy are cheaper left there.
        if (run >= 3) {
            out.s8(-run).u8(after[x]);
            x += run;
        } else {
            // n ends up at least 1, because the pixel at x changed. The copy stops at the next
            // unchanged pixel or at 127, the highest signed byte.
            int n = 0;
            while (x + n < width && n < 127 && before[x + n] != after[x + n]) ++n;
            out.s8(n).bytes({after + x, static_cast<std::size_t>(n)});
            x += n;
        }
        ++packets;
    }
    return packets > 255 ? -1 : packets;
}

// An LC line as plain copies from column 0, for lines too busy for 255 packets.
int lc_line_copied(ByteWriter& out, const std::uint8_t* after, int width) {
    int packets = 0;
    for (int x = 0; x < width; x += 127, ++packets) {
        const int n = std::min(127, width - x);
        out.u8(0).s8(n).bytes({after + x, static_cast<std::size_t>(n)});
    }
    // 255 packets of 127 pixels reach 32385 pixels, the widest line this can hold. A line of 320
    // takes three: 127, 127 and 66.
    assert(packets <= 255);
    return packets;
}

}  // namespace

// Sends the band from the first to the last changed line. Both images must have the same size.
std::optional<Chunk> delta_fli(const Image& before, const Image& after) {
    int top = 0;
    while (top < after.height && same_row(before, after, top)) ++top;
    if (top == after.height) return std::nullopt;
    // The search upwards needs no bound: the row at top differs, so it stops there at the latest.
    int bottom = after.height - 1;
    while (same_row(before, after, bottom)) --bottom;

    ByteWriter out;
    out.u16(top).u16(bottom - top + 1);
    for (int y = top; y <= bottom; ++y) {
        // The packet count stands before the packets but is known only after them, so its place is
        // kept and patched. An unchanged line inside the band keeps a count of 0.
        const std::size_t count_at = out.size();
        out.u8(0);
        // The line is built apart, so that a failed attempt can be thrown away before anything
        // reaches the chunk.
        ByteWriter line;
        int packets = lc_line(line, before.row(y), after.row(y), after.width);
        if (packets < 0) {
            line = ByteWriter();
            packets = lc_line_copied(line, after.row(y), after.width);
        }
        out.patch_u8(count_at, packets);
        out.bytes(line.data());
    }
    return Chunk{kDeltaFli, std::move(out).data()};
}

namespace {

bool word_changed(const std::uint8_t* before, const std::uint8_t* after, int word) {
    return before[2 * word] != after[2 * word] || before[2 * word + 1] != after[2 * word + 1];
}

// Compares two pairs of the same line, where word_changed compares one pair across two lines.
bool word_equal(const std::uint8_t* row, int a, int b) {
    return row[2 * a] == row[2 * b] && row[2 * a + 1] == row[2 * b + 1];
}

// The packets of one SS2 line over its pixel pairs; returns their number.
int ss2_line(ByteWriter& out, const std::uint8_t* before, const std::uint8_t* after, int words) {
    int packets = 0;
    int w = 0;
    for (;;) {
        int next = w;
        while (next < words && !word_changed(before, after, next)) ++next;
        if (next == words) break;
        // Skips count pixels in a byte: a longer gap is crossed by copying one unchanged pair.
        while (next - w > 127) {
            // Covers 128 pairs: 127 skipped, which is 254 pixels, and one copied. A gap of 200
            // pairs leaves 72, written next as a skip of 144.
            out.u8(254).s8(1).u8(after[2 * (w + 127)]).u8(after[2 * (w + 127) + 1]);
            w += 128;
            ++packets;
        }
        out.u8(2 * (next - w));
        w = next;
        int run = 1;
        while (w + run < words && run < 128 && word_equal(after, w, w + run)) ++run;
        // Two equal pairs already pay: the repeat takes 4 bytes, a copy of both 6.
        if (run >= 2) {
            out.s8(-run).u8(after[2 * w]).u8(after[2 * w + 1]);
            w += run;
        } else {
            int n = 0;
            while (w + n < words && n < 127 && word_changed(before, after, w + n)) ++n;
            out.s8(n).bytes({after + 2 * w, static_cast<std::size_t>(2 * n)});
            w += n;
        }
        ++packets;
    }
    return packets;
}

}  // namespace

// Writes words for each changed line: any pending line skips, the last pixel if the width is odd,
// then the packet count and packets. The top two bits of a word tell these apart.
std::optional<Chunk> delta_flc(const Image& before, const Image& after) {
    const int width = after.width;
    const int words = width / 2;
    const bool odd = width % 2 != 0;
    ByteWriter out;
    out.u16(0);
    int lines = 0;
    int skipped = 0;
    for (int y = 0; y < after.height; ++y) {
        if (same_row(before, after, y)) {
            ++skipped;
            continue;
        }
        // Skips wait until a changed line follows, so unchanged lines at the bottom write nothing.
        // 20000 lines become -16384 and -3616; down to -16384, or 0xC000, both top bits stay set.
        for (; skipped > 0; skipped -= std::min(skipped, 16384)) {
            out.s16(-std::min(skipped, 16384));
        }
        const std::uint8_t* b = before.row(y);
        const std::uint8_t* a = after.row(y);
        // The pairs do not reach the last column of an odd width. Top bits 10 mark this word, with
        // the pixel in its low byte; the packet count after it may be 0.
        if (odd && b[width - 1] != a[width - 1]) out.u16(0x8000 | a[width - 1]);
        const std::size_t count_at = out.size();
        out.u16(0);
        const int packets = ss2_line(out, b, a, words);
        // A count must keep both top bits clear, or it would read as a skip or a last pixel.
        assert(packets < 0x4000);
        out.patch_u16(count_at, packets);
        ++lines;
    }
    if (lines == 0) return std::nullopt;
    // Counts the changed lines only, not the skip words or the lines they pass over.
    out.patch_u16(0, lines);
    return Chunk{kDeltaFlc, std::move(out).data()};
}

}  // namespace flicwriter
