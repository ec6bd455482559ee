#pragma once
// A backend on the real clock with nothing shown and no keys: waits sleep in poll() until
// their deadline, and the moment each new picture would have been shown is kept.

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/backend.h"

namespace zoetix::bench {

class RealTimeBackend : public platform::Backend {
  public:
    void open(platform::Platform& machine) override;
    void close() override {}
    std::int64_t now_ms() override;
    void wait(std::int64_t deadline_ms, bool until_key) override;
    void poll() override {}
    void tone(unsigned) override {}

    // Microseconds since the backend was made, for each picture shown.
    const std::vector<double>& shown_us() const { return shown_us_; }

  private:
    using Clock = std::chrono::steady_clock;
    double since_start_us() const;

    platform::Platform* machine_ = nullptr;
    Clock::time_point start_ = Clock::now();
    std::uint64_t shown_version_ = 0;
    std::vector<double> shown_us_;
};

}  // namespace zoetix::bench
