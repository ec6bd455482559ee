// The chunks that change part of the image: DELTA_FLI (LC) and DELTA_FLC (SS2), each with the
// widest vectors in use (vectors.h).

#include "flic/decode.h"
#include "flic/decode_vectors.h"
#include "flic/vectors.h"

#define FLIC_VECTOR_TARGET
#include "flic/delta_kernel.h"

namespace flic {

Outcome decode_delta_fli(Canvas canvas, const std::uint8_t* data, std::size_t size) {
    switch (vectors_in_use()) {
        case Vectors::sse2:
            return delta_fli_sse2(canvas, data, size);
        case Vectors::avx2:
            return delta_fli_avx2(canvas, data, size);
        case Vectors::avx512:
            return delta_fli_avx512(canvas, data, size);
        case Vectors::none:
            break;
    }
    return delta_fli<NoVectors>(canvas, data, size);
}

Outcome decode_delta_flc(Canvas canvas, const std::uint8_t* data, std::size_t size) {
    switch (vectors_in_use()) {
        case Vectors::sse2:
            return delta_flc_sse2(canvas, data, size);
        case Vectors::avx2:
            return delta_flc_avx2(canvas, data, size);
        case Vectors::avx512:
            return delta_flc_avx512(canvas, data, size);
        case Vectors::none:
            break;
    }
    return delta_flc<NoVectors>(canvas, data, size);
}

}  // namespace flic
