/*
 * Sleeps out waits on the steady clock, first noting the time of any new picture; open() must come
 * before wait(), which reads the machine it stores.
 */
#include "realtime_backend.h"

#include <poll.h>

#include <algorithm>
#include <climits>

#include "platform/platform.h"

namespace zoetix::bench {

void RealTimeBackend::open(platform::Platform& machine) {
    machine_ = &machine;
    shown_version_ = machine.vga.version();
}

double RealTimeBackend::since_start_us() const {
    return std::chrono::duration<double, std::micro>(Clock::now() - start_).count();
}

std::int64_t RealTimeBackend::now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
}

void RealTimeBackend::wait(std::int64_t deadline_ms, bool) {
    // Several changes between two waits count as one picture.
    if (machine_->vga.version() != shown_version_) {
        shown_version_ = machine_->vga.version();
        shown_us_.push_back(since_start_us());
    }
    // Looping covers a poll() cut short by a signal and deadlines beyond INT_MAX ms; now_ms()
    // rounds down, so at 4.9 ms a deadline of 5 still sleeps 1 ms.
    for (std::int64_t now = now_ms(); now < deadline_ms; now = now_ms()) {
        ::poll(nullptr, 0, static_cast<int>(std::min<std::int64_t>(deadline_ms - now, INT_MAX)));
    }
}

}  // namespace zoetix::bench
