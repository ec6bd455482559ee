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

// The same over a scratch line with kLineScratch bytes to spare: every run is drawn whole in
// whole vectors, which may write past the run into pixels the next packets write again, and
// past the line's end into the spare bytes (no run is cut at the line's end here: the copy
// into place is). Stops where fewer bytes remain than the largest packet and its
// last store's reach, for byte_run_exact to finish.
template <typename V>
FLIC_VECTOR_TARGET inline std::size_t byte_run_fast(std::uint8_t* line, std::size_t x,
                                                    std::size_t width, const std::uint8_t*& p,
                                                    const std::uint8_t* end) {
    constexpr std::size_t kPiece = V::kWidth;
    constexpr std::ptrdiff_t kLargestPacket = 1 + 128 + kPiece;
    static_assert(128 % kPiece == 0 && kPiece <= kLineSlack);
    // Before `roomy` the largest packet and its last store's reach are in the data.
    const std::uint8_t* const roomy = end - p >= kLargestPacket ? end - kLargestPacket + 1 : p;
    while (x < width && p < roomy) {
        const int n = static_cast<std::int8_t>(*p++);
        const std::size_t length = n < 0 ? -n : n;
        std::uint8_t* out = line + x;
        // One store draws most runs; the rest take more pieces.
        if (n > 0) {
            const auto piece = V::splat8(*p++);
            V::store(out, piece);
            for (std::size_t i = kPiece; i < length; i += kPiece) V::store(out + i, piece);
        } else {
            V::store(out, V::load(p));
            for (std::size_t i = kPiece; i < length; i += kPiece) V::store(out + i, V::load(p + i));
            p += length;
        }
        x += length;
    }
    return x;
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
