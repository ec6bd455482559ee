// The chunk decoders with 16-byte SSE2 stores, which every x86-64 processor has.

#include "flic/decode_vectors.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)

#include <emmintrin.h>

// Must come before the kernel headers, which put it on their function templates so that these can
// use the operations of Sse2.
#define FLIC_VECTOR_TARGET __attribute__((target("sse2")))
#include "flic/byte_run_kernel.h"
#include "flic/delta_kernel.h"

namespace flic {

namespace {

struct Sse2 {
    using Vector = __m128i;
    // False because there is no store_first here, unlike in Avx512.
    static constexpr bool kMaskedStore = false;
    static constexpr std::size_t kWidth = 16;
    FLIC_VECTOR_TARGET static Vector load(const std::uint8_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    FLIC_VECTOR_TARGET static void store(std::uint8_t* p, Vector v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    }
    FLIC_VECTOR_TARGET static Vector splat8(std::uint8_t b) {
        return _mm_set1_epi8(static_cast<char>(b));
    }
    FLIC_VECTOR_TARGET static Vector splat16(const std::uint8_t* p) {
        std::int16_t pair;  // the processor's order is the file's (little-endian)
        // Copied rather than read through a cast pointer, since p may have any alignment.
        std::memcpy(&pair, p, 2);
        return _mm_set1_epi16(pair);
    }
    // Lanes below n become 0xFF and the rest 0: n = 5 sets lanes 0 to 4, 0 sets none and 16 sets
    // all. The compare is signed, so n must stay below 128.
    FLIC_VECTOR_TARGET static Vector first(std::size_t n) {
        const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        return _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(n)), lanes);
    }
    // Works bit by bit, so each mask byte must be 0x00 or 0xFF; a mask with only its top bit set
    // would mix a and b.
    FLIC_VECTOR_TARGET static Vector pick(Vector m, Vector a, Vector b) {
        return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b));
    }
    // The compare spreads the sign over whole bytes, as pick needs here: 0x80 to 0xFF give all
    // ones, 0x00 to 0x7F all zeros.
    FLIC_VECTOR_TARGET static Vector all_if_negative(const std::uint8_t* b) {
        return _mm_cmpgt_epi8(_mm_setzero_si128(), _mm_set1_epi8(static_cast<char>(*b)));
    }
};

}  // namespace

Outcome byte_run_sse2(Canvas canvas, const std::uint8_t* data, std::size_t size) {
    return byte_run<Sse2>(canvas, data, size);
}

Outcome delta_flc_sse2(Canvas canvas, const std::uint8_t* data, std::size_t size) {
    return delta_flc<Sse2>(canvas, data, size);
}

Outcome delta_fli_sse2(Canvas canvas, const std::uint8_t* data, std::size_t size) {
    return delta_fli<Sse2>(canvas, data, size);
}

}  // namespace flic

#else  // not x86: never chosen

#define FLIC_VECTOR_TARGET
#include "flic/byte_run_kernel.h"
#include "flic/delta_kernel.h"

namespace flic {
// decode_byte_run calls back here when vectors_in_use() answers sse2, so on this branch it must
// never give that answer, or the two would recurse without end.
Outcome byte_run_sse2(Canvas canvas, const std::uint8_t* data, std::size_t size) {
    return decode_byte_run(canvas, data, size);
}
Outcome delta_flc_sse2(Canvas canvas, const std::uint8_t* data, std::size_t size) {
    return delta_flc<NoVectors>(canvas, data, size);
}
Outcome delta_fli_sse2(Canvas canvas, const std::uint8_t* data, std::size_t size) {
    return delta_fli<NoVectors>(canvas, data, size);
}
}  // namespace flic

#endif
