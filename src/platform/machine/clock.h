#pragma once
// The machine's clock: a monotonic count of milliseconds, and the deadline that never comes.

#include <cstdint>
#include <limits>

namespace platform {

inline constexpr std::int64_t kForever = std::numeric_limits<std::int64_t>::max();

}  // namespace platform
