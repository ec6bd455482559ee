// The chunk decoders with 32-byte AVX2 stores, for processors that have them (chosen at
// run time, vectors.h).

#include "flic/decode_vectors.h"

#if defined(__x86_64__) || defined(__i386__)

#define FLIC_VECTOR_TARGET __attribute__((target("avx2")))
#include "flic/avx2_vectors.h"
#include "flic/byte_run_kernel.h"
#include "flic/delta_kernel.h"

namespace flic {

Outcome byte_run_avx2(Canvas canvas, const std::uint8_t* data, std::size_t size) {
    return byte_run<Avx2>(canvas, data, size);
}

Outcome delta_flc_avx2(Canvas canvas, const std::uint8_t* data, std::size_t size) {
    return delta_flc<Avx2>(canvas, data, size);
}

Outcome delta_fli_avx2(Canvas canvas, const std::uint8_t* data, std::size_t size) {
    return delta_fli<Avx2>(canvas, data, size);
}

}  // namespace flic

#else  // not x86: never chosen

#define FLIC_VECTOR_TARGET
#include "flic/avx2_vectors.h"
#include "flic/byte_run_kernel.h"
#include "flic/delta_kernel.h"

namespace flic {
Outcome byte_run_avx2(Canvas canvas, const std::uint8_t* data, std::size_t size) {
    return decode_byte_run(canvas, data, size);
}
Outcome delta_flc_avx2(Canvas canvas, const std::uint8_t* data, std::size_t size) {
    return delta_flc<NoVectors>(canvas, data, size);
}
Outcome delta_fli_avx2(Canvas canvas, const std::uint8_t* data, std::size_t size) {
    return delta_fli<NoVectors>(canvas, data, size);
}
}  // namespace flic

#endif
