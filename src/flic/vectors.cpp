/*
 * Detects the processor's vector support on first use, keeps the result as a list from narrowest
 * to widest, and starts with its last entry as the choice. use_vectors() replaces that choice only
 * with a value from the list, so vectors_in_use() cannot return one that was not detected.
 */
#include "flic/vectors.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace flic {

namespace {

std::vector<Vectors> detect() {
    std::vector<Vectors> out{Vectors::none};
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("sse2")) out.push_back(Vectors::sse2);
    if (__builtin_cpu_supports("avx2")) out.push_back(Vectors::avx2);
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") &&
        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl")) {
        out.push_back(Vectors::avx512);
    }
#endif
    // Drops choices from the wide end until the named one is last: with none, sse2, avx2 and the
    // cap "sse2", avx2 goes. The size test keeps `none`, so back() stays valid.
    if (const char* cap = std::getenv("ZOETIX_FLIC_VECTORS")) {
        while (out.size() > 1 && std::strcmp(name(out.back()), cap) != 0) out.pop_back();
    }
    return out;
}

const std::vector<Vectors>& available() {
    static const std::vector<Vectors> list = detect();
    return list;
}

std::atomic<Vectors>& chosen() {
    static std::atomic<Vectors> v{available().back()};
    return v;
}

}  // namespace

std::span<const Vectors> vectors_available() {
    return available();
}

Vectors vectors_in_use() {
    // Relaxed order is enough because the value publishes no other data.
    return chosen().load(std::memory_order_relaxed);
}

bool use_vectors(Vectors v) {
    const auto& list = available();
    if (std::find(list.begin(), list.end(), v) == list.end()) return false;
    chosen().store(v, std::memory_order_relaxed);
    return true;
}

const char* name(Vectors v) {
    switch (v) {
        case Vectors::none:
            return "none";
        case Vectors::sse2:
            return "sse2";
        case Vectors::avx2:
            return "avx2";
        case Vectors::avx512:
            return "avx512";
    }
    return "?";
}

}  // namespace flic
