#pragma once
// What the fuzz targets share: a check that traps, so that a wrong answer is a finding as a
// crash is, and the fuzzer's bytes handed out one at a time.

#include <cstddef>
#include <cstdint>

namespace fuzzing {

inline void check(bool ok) {
    if (!ok) __builtin_trap();
}

// Hands out the fuzzer's bytes; zeros once they run out.
struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::uint8_t next() { return size > 0 ? (--size, *data++) : 0; }
    unsigned next16() { return next() << 8 | next(); }
};

}  // namespace fuzzing
