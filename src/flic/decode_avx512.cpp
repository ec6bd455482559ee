// The chunk decoders with 32-byte AVX-512 (BW and VL) stores, a delta run's last one under a byte
// mask, for processors that have them (chosen at run time, vectors.h): a run's last store writes
// its own pixels alone, without reading the image.

#include "flic/decode_vectors.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#define FLIC_VECTOR_TARGET __attribute__((target("avx2,bmi2,avx512f,avx512bw,avx512vl")))
#include "flic/byte_run_kernel.h"
#include "flic/delta_kernel.h"

namespace flic {

namespace {

struct Avx512 {
    using Vector = __m256i;
    static constexpr bool kMaskedStore = true;
    static constexpr std::size_t kWidth = 32;
    static_assert(kWidth <= kLineSlack);
    FLIC_VECTOR_TARGET static Vector load(const std::uint8_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    FLIC_VECTOR_TARGET static void store(std::uint8_t* p, Vector v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    }
    FLIC_VECTOR_TARGET static void store_first(std::uint8_t* p, std::size_t n, Vector v) {
        _mm256_mask_storeu_epi8(p, static_cast<__mmask32>(_bzhi_u64(~0ull, n)), v);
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
    FLIC_VECTOR_TARGET static Vector all_if(bool c) {
        return _mm256_set1_epi8(static_cast<char>(-static_cast<int>(c)));
    }
};

}  // namespace

Outcome byte_run_avx512(Canvas canvas, const std::uint8_t* data, std::size_t size) {
    return byte_run<Avx512>(canvas, data, size);
}

Outcome delta_flc_avx512(Canvas canvas, const std::uint8_t* data, std::size_t size) {
    return delta_flc<Avx512>(canvas, data, size);
}

Outcome delta_fli_avx512(Canvas canvas, const std::uint8_t* data, std::size_t size) {
    return delta_fli<Avx512>(canvas, data, size);
}

}  // namespace flic

#else  // not x86: never chosen

#define FLIC_VECTOR_TARGET
#include "flic/byte_run_kernel.h"
#include "flic/delta_kernel.h"

namespace flic {
Outcome byte_run_avx512(Canvas canvas, const std::uint8_t* data, std::size_t size) {
    return decode_byte_run(canvas, data, size);
}
Outcome delta_flc_avx512(Canvas canvas, const std::uint8_t* data, std::size_t size) {
    return delta_flc<NoVectors>(canvas, data, size);
}
Outcome delta_fli_avx512(Canvas canvas, const std::uint8_t* data, std::size_t size) {
    return delta_fli<NoVectors>(canvas, data, size);
}
}  // namespace flic

#endif
