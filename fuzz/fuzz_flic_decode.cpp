// libFuzzer target: a whole play of any file.

#include <cstddef>
#include <cstdint>

#include "exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    flicfuzz::exercise(data, size);
    return 0;
}
