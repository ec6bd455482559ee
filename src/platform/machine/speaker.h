#pragma once
// The PC speaker: the tone the program sets with sound and nosound, and the square wave that
// tone makes (square_wave.h). A backend plays the wave; the tone is kept here.

#include "platform/machine/square_wave.h"

namespace platform {

class Speaker {
  public:
    // A tone of hz from now on; 0 is silence.
    void sound(unsigned hz) { tone_ = hz; }
    unsigned tone() const { return tone_; }

  private:
    unsigned tone_ = 0;
};

}  // namespace platform
