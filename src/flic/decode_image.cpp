// The chunks that replace the whole image: BLACK, FLI_COPY and BYTE_RUN.

#include <algorithm>
#include <cstring>

#include "flic/decode.h"
#include "flic/decode_vectors.h"
#include "flic/vectors.h"

#define FLIC_VECTOR_TARGET
#include "flic/byte_run_kernel.h"

namespace flic {

void decode_black(Canvas canvas) {
    // An empty canvas may have null pixels, which memset must not be given even for a length of 0.
    if (canvas.width * canvas.height != 0) {
        std::memset(canvas.pixels, 0, canvas.width * canvas.height);
    }
}

Outcome decode_fli_copy(Canvas canvas, const std::uint8_t* data, std::size_t size) {
    const std::size_t area = canvas.width * canvas.height;
    // Data beyond the image is ignored. With 60000 bytes for 64000 pixels, the last 4000 keep
    // their old values and the result is ran_out.
    const std::size_t n = std::min(area, size);
    if (n != 0) std::memcpy(canvas.pixels, data, n);
    return n < area ? Outcome::ran_out : Outcome::complete;
}

namespace {

// Without vectors: 16-byte pieces by memcpy, which every processor can do.
struct Pieces {
    struct Vector {
        std::uint8_t bytes[16];
    };
    // byte_run_runs needs a width that divides 128 and is at most kLineSlack. A run of 40 takes
    // stores at 0, 16 and 32, so it writes 48 bytes, 8 of them past the run.
    static constexpr std::size_t kWidth = 16;
    static Vector load(const std::uint8_t* p) {
        Vector v;
        std::memcpy(v.bytes, p, kWidth);
        return v;
    }
    static void store(std::uint8_t* p, const Vector& v) { std::memcpy(p, v.bytes, kWidth); }
    static Vector splat8(std::uint8_t b) {
        Vector v;
        std::memset(v.bytes, b, kWidth);
        return v;
    }
};

}  // namespace

Outcome decode_byte_run(Canvas canvas, const std::uint8_t* data, std::size_t size) {
    switch (vectors_in_use()) {
        case Vectors::sse2:
            return byte_run_sse2(canvas, data, size);
        case Vectors::avx2:
            return byte_run_avx2(canvas, data, size);
        case Vectors::avx512:
            return byte_run_avx512(canvas, data, size);
        // Leaves the switch for the portable kernel below, which draws the same pixels in Pieces.
        case Vectors::none:
            break;
    }
    return byte_run<Pieces>(canvas, data, size);
}

}  // namespace flic
