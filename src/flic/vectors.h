#pragma once
// Which vector instructions the packet decoders use: the widest the processor has, found
// once at run time. Every choice draws exactly the same pixels; tests and fuzzing runs force
// each in turn.

#include <span>

namespace flic {

enum class Vectors {
    none,    // no vector instructions: delta packets one by one, BYTE_RUN in 16-byte copies
    sse2,    // 16-byte stores
    avx2,    // 32-byte stores
    avx512,  // 32-byte stores under a byte mask (AVX-512 BW and VL)
};

// The choices this processor can run, narrowest first; `none` is always there. The
// environment variable ZOETIX_FLIC_VECTORS (none, sse2, avx2 or avx512) caps them, so that a
// whole program (a fuzzing run, say) can be held to one.
std::span<const Vectors> vectors_available();

// The choice in use: the widest available, or what use_vectors() set.
Vectors vectors_in_use();

// Uses `v` from now on; false (and nothing changes) when it is not available. Not for use
// while another thread decodes.
bool use_vectors(Vectors v);

const char* name(Vectors v);

}  // namespace flic
