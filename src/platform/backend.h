#pragma once
// A display backend presents the machine's models (text screen, VGA, speaker tone) and feeds
// its keyboard. All DOS behaviour lives in the models; a backend only shows and listens.

#include <cstdint>

#include "platform/machine/clock.h"

namespace platform {

class Platform;

class Backend {
  public:
    virtual ~Backend() = default;

    // Takes over the display (alternate screen, raw keyboard, window). Called once.
    virtual void open(Platform& machine) = 0;
    // Gives the display back as it was found. Called once, on every way out.
    virtual void close() = 0;

    // A monotonic clock in milliseconds.
    virtual std::int64_t now_ms() = 0;

    // The program waits: show the models as they stand, then wait until the clock reaches
    // deadline_ms (kForever: no deadline), returning early when until_key is set and a key is
    // in the keyboard queue. Keys that arrive are put in the queue in every case.
    virtual void wait(std::int64_t deadline_ms, bool until_key) = 0;

    // Takes any input that has already arrived into the keyboard queue, without waiting.
    virtual void poll() = 0;

    // The speaker's tone changed to hz (0: silence): play its square wave (SquareWave).
    virtual void tone(unsigned hz) = 0;
};

}  // namespace platform
