// The chunk decoders with 32-byte AVX-512 (BW and VL) stores, for processors that have them
// (chosen at run time, vectors.h): a delta run's last store is under a byte mask, so it writes
// the run's own pixels alone, without reading the image.

#include "flic/decode_vectors.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#define FLIC_VECTOR_TARGET __attribute__((target("avx2,bmi2,avx512f,avx512bw,avx512vl")))
#include "flic/avx2_vectors.h"
#include "flic/byte_run_kernel.h"
#include "flic/delta_kernel.h"

namespace flic {

namespace {

// AVX2's operations, with a store under a byte mask.
struct Avx512 : Avx2 {
    static constexpr bool kMaskedStore = true;
    FLIC_VECTOR_TARGET static void store_first(std::uint8_t* p, std::size_t n, Vector v) {
        _mm256_mask_storeu_epi8(p, static_cast<__mmask32>(_bzhi_u64(~0ull, n)), v);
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
#include "flic/avx2_vectors.h"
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
