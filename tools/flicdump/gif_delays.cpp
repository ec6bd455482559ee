#include "gif_delays.h"

namespace flicdump {

std::uint64_t GifDelays::next(std::uint32_t delay) {
    std::uint64_t units = std::uint64_t{delay} * (unit_ == Unit::jiffy ? kPerJiffy : kPerMs);
    if (units == 0) units = kPerJiffy;
    elapsed_ += units;
    // To the nearest 1/100 s, halves up.
    const std::uint64_t total = (elapsed_ + kPerHundredth / 2) / kPerHundredth;
    const std::uint64_t out = total - written_;
    written_ = total;
    return out;
}

}  // namespace flicdump
