#pragma once
// The BYTE_RUN chunk decoder, written once over a vector type (see delta_kernel.h for what
// the including file defines) and compiled once per vector width. Without a scratch line each
// packet is drawn exactly; with one, each line is drawn there in whole vectors and then copied
// into place.

#include <algorithm>
#include <cstring>

#include "flic/decode.h"

namespace flic {
namespace {

// Packets of one BYTE_RUN line from column `x` on, each written exactly. Returns the column
// reached (width or more), or the column where the data ran out, with p moved on.
FLIC_VECTOR_TARGET inline std::size_t byte_run_exact(std::uint8_t* row, std::size_t x,
                                                     std::size_t width, const std::uint8_t*& p,
                                                     const std::uint8_t* end, bool& ran_out) {
    while (x < width) {
        if (p == end) {
            ran_out = true;
            return x;
        }
        const int n = static_cast<std::int8_t>(*p++);
        if (n > 0) {
            if (p == end) {
                ran_out = true;
                return x;
            }
            std::memset(row + x, *p++, std::min<std::size_t>(n, width - x));
            x += n;
        } else if (n < 0) {
            const std::size_t length = -n;
            const std::size_t present = std::min<std::size_t>(length, end - p);
            std::memcpy(row + x, p, std::min(present, width - x));
            if (present < length) {
                ran_out = true;
                return std::min(x + present, width);
            }
            p += length;
            x += length;
        }
        // n == 0 draws nothing; the count byte itself is the progress.
    }
    return x;
}

// Whether the data from `in` holds every packet of a line's remaining `pixels` and its last
// store's reach. A packet that draws takes at most two bytes for each pixel it moves the line
// on (a repeat of 1 takes two, a literal one more than its length), and the line's last packet
// may move it 127 pixels past its end and read 129 bytes: so twice the pixels and 129 bytes
// suffice as long as every packet draws. A count of 0 takes a byte and moves nothing, and
// asks again.
inline bool byte_run_line_fits(const std::uint8_t* in, const std::uint8_t* end,
                               std::ptrdiff_t pixels) {
    return end - in >= 2 * pixels + 129;
}

// Packets of one line drawn whole in whole vectors from `out` until the line's end, each run
// of one vector or less with its count byte, one broadcast or load, one store and the
// advances. kEachPacketChecked: stops where fewer bytes remain than the largest packet and its
// last store's reach (the caller has checked the first); otherwise the line fits
// (byte_run_line_fits) and only a count of 0 asks again.
template <typename V, bool kEachPacketChecked>
FLIC_VECTOR_TARGET inline void byte_run_runs(std::uint8_t*& out, std::uint8_t* const line_end,
                                             const std::uint8_t*& in, const std::uint8_t* end) {
    constexpr std::size_t kPiece = V::kWidth;
    static_assert(128 % kPiece == 0 && kPiece <= kLineSlack && kPiece <= 128);
    constexpr std::ptrdiff_t kLargestPacket = 1 + 128 + kPiece;
    std::uint8_t* o = out;
    const std::uint8_t* i = in;
    while (o < line_end) {
        if (kEachPacketChecked && end - i < kLargestPacket) break;
        const std::ptrdiff_t n = static_cast<std::int8_t>(*i);
        if (n > 0) {
            V::store(o, V::splat8(i[1]));
            if (n > static_cast<std::ptrdiff_t>(kPiece)) [[unlikely]] {
                for (std::ptrdiff_t k = kPiece; k < n; k += kPiece)
                    V::store(o + k, V::splat8(i[1]));
            }
            o += n;
            i += 2;
        } else {
            V::store(o, V::load(i + 1));
            // One unsigned comparison finds both the long literals and the counts of 0, which
            // draw nothing: the store above reached only pixels still to be drawn.
            if (static_cast<std::size_t>(-1 - n) >= kPiece) [[unlikely]] {
                if (n == 0) {
                    ++i;
                    if (!kEachPacketChecked && !byte_run_line_fits(i, end, line_end - o)) break;
                    continue;
                }
                for (std::ptrdiff_t k = kPiece; k < -n; k += kPiece) {
                    V::store(o + k, V::load(i + 1 + k));
                }
            }
            o -= n;
            i += 1 - n;
        }
    }
    out = o;
    in = i;
}

// The same as byte_run_exact over a scratch line with kLineScratch bytes to spare: every run
// is drawn whole, which may write past the run into pixels the next packets write again, and
// past the line's end into the spare bytes (no run is cut at the line's end here: the copy
// into place is). The data's bound is checked once a line where the line fits, once a packet
// near the data's end, and not at all where fewer bytes remain than the largest packet and its
// last store's reach, for byte_run_exact to finish.
template <typename V>
FLIC_VECTOR_TARGET inline std::size_t byte_run_fast(std::uint8_t* line, std::size_t x,
                                                    std::size_t width, const std::uint8_t*& p,
                                                    const std::uint8_t* end) {
    std::uint8_t* out = line + x;
    std::uint8_t* const line_end = line + width;
    if (byte_run_line_fits(p, end, line_end - out)) byte_run_runs<V, false>(out, line_end, p, end);
    if (out < line_end && end - p >= static_cast<std::ptrdiff_t>(1 + 128 + V::kWidth)) {
        byte_run_runs<V, true>(out, line_end, p, end);
    }
    return out - line;
}

// Copies n bytes in whole vectors, the last one ending at n: a line is short enough that a call
// to memcpy costs about as much as the copy.
template <typename V>
FLIC_VECTOR_TARGET inline void copy_line(std::uint8_t* out, const std::uint8_t* in, std::size_t n) {
    if (n < V::kWidth) {
        std::memcpy(out, in, n);
        return;
    }
    for (std::size_t i = 0; i + V::kWidth < n; i += V::kWidth) V::store(out + i, V::load(in + i));
    V::store(out + n - V::kWidth, V::load(in + n - V::kWidth));
}

template <typename V>
FLIC_VECTOR_TARGET Outcome byte_run(Canvas canvas, const std::uint8_t* p, std::size_t size) {
    const std::uint8_t* const end = p + size;
    const std::size_t width = canvas.width;
    std::uint8_t* row = canvas.pixels;
    for (std::size_t y = 0; y < canvas.height; ++y, row += width) {
        // The line's packet count: unreliable for wide lines, so the width decides instead.
        if (p == end) return Outcome::ran_out;
        ++p;
        bool ran_out = false;
        if (canvas.line == nullptr) {
            byte_run_exact(row, 0, width, p, end, ran_out);
        } else {
            std::size_t x = byte_run_fast<V>(canvas.line, 0, width, p, end);
            x = byte_run_exact(canvas.line, x, width, p, end, ran_out);
            copy_line<V>(row, canvas.line, std::min(x, width));
        }
        if (ran_out) return Outcome::ran_out;
    }
    return Outcome::complete;
}

}  // namespace
}  // namespace flic
