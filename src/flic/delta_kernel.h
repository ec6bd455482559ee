#pragma once
// The DELTA_FLI and DELTA_FLC chunk decoders, written once over a vector type and compiled once
// per vector width: decode_delta.cpp (no vectors), decode_sse2.cpp, decode_avx2.cpp and
// decode_avx512.cpp. Each defines FLIC_VECTOR_TARGET (the instruction set its functions are
// compiled for) and, for a vector width, a struct of its operations:
//   kWidth                  bytes in a vector (at most kLineSlack)
//   load(p)                 kWidth bytes from p
//   store(p, v)             kWidth bytes to p
//   splat8(b) / splat16(p)  a byte, or the pair of bytes at p, repeated
//   first(n)                lanes 0..n-1 set (n <= kWidth)
//   pick(m, a, b)           a where m is set, b elsewhere
//   all_if_negative(b)      a mask that pick takes as every lane set when the byte at b is
//                           negative (128..255), as none otherwise
//   kMaskedStore            whether store_first(p, n, v) stores lanes 0..n-1 of v alone; then
//                           the last store of a run needs no `old`
// NoVectors stands for none. Packets are drawn one by one, exactly as the format reads, near
// the end of the data, on the last lines of the image and without a scratch line; elsewhere
// (decode_vectors.h) with vector stores, where the only branch in a packet is the loop over
// the whole vectors of a run longer than one.

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "flic/bytes.h"
#include "flic/decode.h"
#include "flic/decode_vectors.h"

namespace flic {
namespace {

struct NoVectors {};

// Fills `length` pixels with the repeated pair (a, b), starting with a.
FLIC_VECTOR_TARGET inline void fill_pairs(std::uint8_t* out, std::size_t length, std::uint8_t a,
                                          std::uint8_t b) {
    if (a == b) {
        std::memset(out, a, length);
        return;
    }
    std::size_t i = 0;
    for (; i + 1 < length; i += 2) {
        out[i] = a;
        out[i + 1] = b;
    }
    if (i < length) out[i] = a;
}

// Clips a run that starts at x and is `length` long to a line `width` wide.
FLIC_VECTOR_TARGET inline std::size_t visible(std::size_t x, std::size_t length,
                                              std::size_t width) {
    return x >= width ? 0 : std::min(length, width - x);
}

// Draws a run of `length` pixels at column x of `row`: whole vectors while the run fills
// them, then one store of the run's last pixels over what `old` holds. The run's pixels are
// `value` where `repeat` is set, the literal bytes at `bytes` elsewhere. Past the end of the
// line the store goes at the line's end and draws nothing.
template <typename V>
FLIC_VECTOR_TARGET inline void draw_run(std::uint8_t* row, const std::uint8_t* old,
                                        std::size_t width, std::size_t x, std::size_t length,
                                        typename V::Vector repeat, typename V::Vector value,
                                        const std::uint8_t* bytes) {
    const std::size_t at = x < width ? x : width;
    const std::size_t room = width - at;
    const std::size_t shown = length < room ? length : room;
    std::size_t i = 0;
    for (; i + V::kWidth < shown; i += V::kWidth) {
        V::store(row + at + i, V::pick(repeat, value, V::load(bytes + i)));
    }
    const auto pixels = V::pick(repeat, value, V::load(bytes + i));
    if constexpr (V::kMaskedStore) {
        V::store_first(row + at + i, shown - i, pixels);
    } else {
        V::store(row + at + i, V::pick(V::first(shown - i), pixels, V::load(old + at + i)));
    }
}

// Where the DELTA_FLI packet at p with count byte b ends: past its literal, or past its
// repeated pixel when b >= 128. The two places are worked out beside the test of b and one is
// taken with a conditional move, so that the next packet waits for b by a test and a move
// alone: a line's time is this chain of loads. (Left to itself the compiler folds them into
// one sum, which puts an add after the move.)
FLIC_VECTOR_TARGET inline const std::uint8_t* next_fli_packet(const std::uint8_t* p, unsigned b) {
    const std::uint8_t* next = p + 2 + b;
    const std::uint8_t* const after_repeat = p + 3;
#if defined(__x86_64__)
    asm("cmpl $128, %[b]\n\tcmovae %[repeat], %[next]"
        : [next] "+r"(next)
        : [b] "r"(b), [repeat] "r"(after_repeat)
        : "cc");
    return next;
#else
    return b >= 128 ? after_repeat : next;
#endif
}

// Draws the packet at p with vector stores and moves p and x past it; `length` is its run's
// length. kPairs: DELTA_FLC, whose counts are of pixel pairs; otherwise DELTA_FLI.
template <typename V, bool kPairs>
FLIC_VECTOR_TARGET inline void vector_packet(std::uint8_t* row, const std::uint8_t* old,
                                             std::size_t width, std::size_t& x,
                                             const std::uint8_t*& p, unsigned b,
                                             std::size_t length) {
    // The count byte b as a signed number n: n > 0 bytes follow (pairs for DELTA_FLC), or one
    // repeated pixel (pair) when n < 0.
    x += p[0];
    const auto value = kPairs ? V::splat16(p + 2) : V::splat8(p[2]);
    // The repeat's mask straight from the count byte, beside the select of p that waits for it.
    draw_run<V>(row, old, width, x, length, V::all_if_negative(p + 1), value, p + 2);
    if constexpr (kPairs) {
        // DELTA_FLC's sum compiles to a branch, which the scenes' regular packets favour.
        p += 2 + 2 * (b >= 128 ? 1 : b);
    } else {
        p = next_fli_packet(p, b);
    }
    x += length;
}

template <bool kPairs>
FLIC_VECTOR_TARGET inline std::size_t run_length(unsigned b) {
    const int n = static_cast<std::int8_t>(b);
    const std::size_t count = static_cast<unsigned>(n < 0 ? -n : n);
    return kPairs ? 2 * count : count;
}

// Where a chunk's packets may be drawn with vectors, worked out once for the chunk.
struct VectorReach {
    // Lines 0..rows-1 have kLineSlack bytes of the image after them for the last stores (none
    // without vectors or a scratch line).
    std::size_t rows = 0;
    // A run's whole-vector loads reach up to a vector past its length (for a repeat too, whose
    // loaded bytes go unused). Before `roomy` any packet's reach is inside the data, so one
    // test of p serves; after it each packet's own reach is tested, and near the end of the
    // data the rest is drawn exactly.
    const std::uint8_t* roomy = nullptr;
};

template <typename V, bool kPairs>
FLIC_VECTOR_TARGET inline VectorReach vector_reach(const Canvas& canvas, const std::uint8_t* p,
                                                   const std::uint8_t* end) {
    if constexpr (std::is_same_v<V, NoVectors>) {
        return {0, p};
    } else {
        constexpr std::ptrdiff_t kLongestReach =
            2 + static_cast<std::ptrdiff_t>(V::kWidth) + (kPairs ? 256 : 128);
        const std::size_t area = canvas.width * canvas.height;
        VectorReach reach;
        if (canvas.line != nullptr && canvas.width != 0 && area >= kLineSlack) {
            reach.rows = (area - kLineSlack) / canvas.width;
        }
        reach.roomy = end - p > kLongestReach ? end - kLongestReach : p;
        return reach;
    }
}

// Returns the number of packets not drawn. Always inlined: called from two places in a chunk
// decoder, it would otherwise become a call a line, which costs more than most lines' packets.
template <typename V, bool kPairs>
[[gnu::always_inline]] FLIC_VECTOR_TARGET inline unsigned packets_of(
    std::uint8_t* row, const std::uint8_t* old, std::size_t width, std::size_t& x_io,
    const std::uint8_t*& p_io, const std::uint8_t* end, const std::uint8_t* roomy,
    unsigned packets) {
    // Kept in registers: the byte stores could otherwise be taken to change them.
    const std::uint8_t* p = p_io;
    std::size_t x = x_io;
    constexpr std::ptrdiff_t kWidth = static_cast<std::ptrdiff_t>(V::kWidth);
    unsigned left = packets;
    for (; left != 0 && p < roomy; --left) {
        const unsigned b = p[1];
        vector_packet<V, kPairs>(row, old, width, x, p, b, run_length<kPairs>(b));
    }
    for (; left != 0 && end - p >= 2 + kWidth; --left) {
        const unsigned b = p[1];
        const std::size_t length = run_length<kPairs>(b);
        if (end - p < 2 + kWidth + static_cast<std::ptrdiff_t>(length)) break;
        vector_packet<V, kPairs>(row, old, width, x, p, b, length);
    }
    p_io = p;
    x_io = x;
    return left;
}

// Draws the first packets of line y with vector stores, when there are vectors and a scratch
// line, and the image holds kLineSlack bytes past the line for the last stores. Returns the
// number of packets drawn, with x and p moved on.
template <typename V, bool kPairs>
FLIC_VECTOR_TARGET inline unsigned vector_packets(const Canvas& canvas, const VectorReach& reach,
                                                  std::size_t y, unsigned packets, std::size_t& x,
                                                  const std::uint8_t*& p, const std::uint8_t* end) {
    if constexpr (std::is_same_v<V, NoVectors>) {
        return 0;
    } else {
        const std::size_t width = canvas.width;
        if (y >= reach.rows || packets == 0) return 0;
        std::uint8_t* const row = canvas.pixels + y * width;
        // A copy of the line costs about one store per 32 pixels; it pays where the packets
        // come closer than that.
        const std::uint8_t* old = row;
        if (!V::kMaskedStore && packets * 32 >= width) {
            std::memcpy(canvas.line, row, width + kLineSlack);
            old = canvas.line;
        }
        return packets - packets_of<V, kPairs>(row, old, width, x, p, end, reach.roomy, packets);
    }
}

// Draws the next `left` packets of a DELTA_FLI line, from column x, one by one, exactly as the
// format reads; false when the data ends before they do.
FLIC_VECTOR_TARGET inline bool exact_fli_packets(std::uint8_t* row, std::size_t width,
                                                 std::size_t x, const std::uint8_t*& p,
                                                 const std::uint8_t* end, unsigned left) {
    for (; left != 0; --left) {
        if (end - p < 2) return false;
        x += p[0];
        const int n = static_cast<std::int8_t>(p[1]);
        p += 2;
        if (n > 0) {
            const std::size_t present = std::min<std::size_t>(n, end - p);
            const std::size_t shown = visible(x, present, width);
            if (shown != 0) std::memcpy(row + x, p, shown);
            if (present < static_cast<std::size_t>(n)) return false;
            p += n;
            x += n;
        } else if (n < 0) {
            if (p == end) return false;
            const std::size_t shown = visible(x, -n, width);
            if (shown != 0) std::memset(row + x, *p, shown);
            ++p;
            x += -n;
        }
    }
    return true;
}

template <typename V>
FLIC_VECTOR_TARGET Outcome delta_fli(Canvas canvas, const std::uint8_t* p, std::size_t size) {
    const std::uint8_t* const end = p + size;
    const std::size_t width = canvas.width;
    if (size < 4) return Outcome::ran_out;
    std::size_t y = load_u16(p);
    const unsigned lines = load_u16(p + 2);
    p += 4;
    // The chunk draws lines y..stop-1; lines past the image end it.
    const std::size_t stop = std::min<std::size_t>(y + lines, canvas.height);
    const VectorReach reach = vector_reach<V, false>(canvas, p, end);
    if constexpr (!std::is_same_v<V, NoVectors>) {
        // Lines with room after them for the last stores, while the data has room for any
        // packet: there the line's start needs no other test, and a line of no packets costs
        // its count byte alone. The line is kept as a pointer alone, which leaves the packets
        // the registers.
        const std::size_t vector_stop = std::min(stop, reach.rows);
        std::uint8_t* row = canvas.pixels + std::min(y, vector_stop) * width;
        std::uint8_t* const vector_end = canvas.pixels + vector_stop * width;
        for (; row < vector_end && p < reach.roomy; row += width) {
            const unsigned packets = *p++;
            if (packets == 0) continue;
            const std::uint8_t* old = row;
            if (!V::kMaskedStore && packets * 32 >= width) {
                std::memcpy(canvas.line, row, width + kLineSlack);
                old = canvas.line;
            }
            std::size_t x = 0;
            const unsigned left =
                packets_of<V, false>(row, old, width, x, p, end, reach.roomy, packets);
            if (left != 0 && !exact_fli_packets(row, width, x, p, end, left)) {
                return Outcome::ran_out;
            }
        }
        if (y < vector_stop) y = static_cast<std::size_t>(row - canvas.pixels) / width;
    }
    for (; y < stop; ++y) {
        if (p == end) return Outcome::ran_out;
        const unsigned packets = *p++;
        std::size_t x = 0;
        const unsigned drawn = vector_packets<V, false>(canvas, reach, y, packets, x, p, end);
        if (!exact_fli_packets(canvas.pixels + y * width, width, x, p, end, packets - drawn)) {
            return Outcome::ran_out;
        }
    }
    return Outcome::complete;
}

template <typename V>
FLIC_VECTOR_TARGET Outcome delta_flc(Canvas canvas, const std::uint8_t* p, std::size_t size) {
    const std::uint8_t* const end = p + size;
    const std::size_t width = canvas.width;
    if (size < 2) return Outcome::ran_out;
    const unsigned lines = load_u16(p);
    p += 2;
    const VectorReach reach = vector_reach<V, true>(canvas, p, end);
    std::size_t y = 0;
    unsigned line = 0;
    while (line < lines) {
        if (y >= canvas.height) return Outcome::complete;
        if (end - p < 2) return Outcome::ran_out;
        const unsigned word = load_u16(p);
        p += 2;
        std::uint8_t* const row = canvas.pixels + y * width;
        switch (word >> 14) {
            case 3:  // line skip: the word is -skip as an s16
                y += 0x10000 - word;
                continue;
            case 2:  // the last pixel of the line, for odd widths
                if (width != 0) row[width - 1] = static_cast<std::uint8_t>(word);
                continue;
            case 1:
                return Outcome::bad;
            default:
                break;
        }
        std::size_t x = 0;
        for (unsigned k = vector_packets<V, true>(canvas, reach, y, word, x, p, end); k < word;
             ++k) {
            if (end - p < 2) return Outcome::ran_out;
            x += p[0];
            const int n = static_cast<std::int8_t>(p[1]);
            p += 2;
            if (n > 0) {
                const std::size_t length = 2 * static_cast<std::size_t>(n);
                const std::size_t present = std::min<std::size_t>(length, end - p);
                const std::size_t shown = visible(x, present, width);
                if (shown != 0) std::memcpy(row + x, p, shown);
                if (present < length) return Outcome::ran_out;
                p += length;
                x += length;
            } else if (n < 0) {
                if (end - p < 2) return Outcome::ran_out;
                const std::size_t length = 2 * static_cast<std::size_t>(-n);
                const std::size_t shown = visible(x, length, width);
                if (shown != 0) fill_pairs(row + x, shown, p[0], p[1]);
                p += 2;
                x += length;
            }
        }
        ++y;
        ++line;
    }
    return Outcome::complete;
}

}  // namespace
}  // namespace flic
