#include "gif_delays.h"

#include <algorithm>

namespace flicdump {

namespace {

constexpr std::uint64_t kPerJiffy = 1000;
constexpr std::uint64_t kPerMs = 70;
// The shortest delay browsers honour.
constexpr std::uint64_t kShortest = 2;

// Whole 1/100 s at or after `time`.
std::uint64_t hundredths_up(std::uint64_t time) {
    return (time + kPerHundredth - 1) / kPerHundredth;
}

// To the nearest 1/100 s, halves up.
std::uint64_t hundredths_nearest(std::uint64_t time) {
    return (time + kPerHundredth / 2) / kPerHundredth;
}

}  // namespace

std::uint64_t file_time(FileUnit unit, std::uint32_t delay) {
    const std::uint64_t units =
        std::uint64_t{delay} * (unit == FileUnit::jiffy ? kPerJiffy : kPerMs);
    return units == 0 ? kPerJiffy : units;
}

std::uint64_t GifDelays::next(std::uint32_t delay) {
    elapsed_ += file_time(unit_, delay);
    const std::uint64_t total = hundredths_nearest(elapsed_);
    const std::uint64_t out = total - written_;
    written_ = total;
    return out;
}

void GifFrameTimes::add(bool new_picture, std::uint32_t delay) {
    const std::uint64_t start = elapsed_;
    elapsed_ += file_time(unit_, delay);
    if (!started_) {
        started_ = true;
        return;
    }
    if (!new_picture) return;
    if (candidate_) {
        if (!after_) after_start_ = start;
        after_ = true;
    } else if (!changing_) {
        // The first whole 1/100 s at which the file shows another picture, and the GIF may.
        changing_ = true;
        next_ = std::max(shown_ + kShortest, hundredths_up(start));
    }
}

GifFrameTimes::Action GifFrameTimes::poll(std::uint64_t& delay) {
    // The pictures before the latest ended before next_: the latest is on the screen then
    // once it lasts past it.
    if (changing_ && !candidate_ && elapsed_ > next_ * kPerHundredth) {
        candidate_ = true;
        return Action::keep_latest;
    }
    if (candidate_ && elapsed_ >= (next_ + 1) * kPerHundredth) {
        delay = next_ - shown_;
        shown_ = next_;
        candidate_ = false;
        changing_ = after_;
        if (after_) next_ = std::max(shown_ + kShortest, hundredths_up(after_start_));
        after_ = false;
        return Action::commit;
    }
    return Action::none;
}

std::uint64_t GifFrameTimes::last_delay() const {
    return std::max(shown_ + kShortest, hundredths_nearest(elapsed_)) - shown_;
}

}  // namespace flicdump
