#pragma once
// The operations of 32-byte AVX2 vectors for the chunk kernels (delta_kernel.h), shared by
// decode_avx2.cpp and decode_avx512.cpp, which define FLIC_VECTOR_TARGET before including it.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "flic/decode.h"

namespace flic {
namespace {

struct Avx2 {
    using Vector = __m256i;
    static constexpr bool kMaskedStore = false;
    static constexpr std::size_t kWidth = 32;
    static_assert(kWidth <= kLineSlack);
    FLIC_VECTOR_TARGET static Vector load(const std::uint8_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    FLIC_VECTOR_TARGET static void store(std::uint8_t* p, Vector v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    }
    FLIC_VECTOR_TARGET static Vector splat8(std::uint8_t b) {
        return _mm256_set1_epi8(static_cast<char>(b));
    }
    FLIC_VECTOR_TARGET static Vector splat16(const std::uint8_t* p) {
        std::int16_t pair;  // the processor's order is the file's (little-endian)
        std::memcpy(&pair, p, 2);
        return _mm256_set1_epi16(pair);
    }
    FLIC_VECTOR_TARGET static Vector first(std::size_t n) {
        const __m256i lanes =
            _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                             20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
        return _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(n)), lanes);
    }
    FLIC_VECTOR_TARGET static Vector pick(Vector m, Vector a, Vector b) {
        return _mm256_blendv_epi8(b, a, m);
    }
    // pick's blend reads only the top bit of each lane of its mask, which is the byte's sign:
    // the byte repeated serves as the mask without a compare.
    FLIC_VECTOR_TARGET static Vector all_if_negative(const std::uint8_t* b) {
        return _mm256_set1_epi8(static_cast<char>(*b));
    }
};

}  // namespace
}  // namespace flic
