/*
 * Turns the decoder's errors into the result codes that the players share.
 */
#include "playback/player_codes.h"

namespace zoetix {

int player_code(flic::Error error) {
    switch (error) {
        case flic::Error::ok:
            return kPlayOk;
        case flic::Error::cannot_open:
            return kCannotOpen;
        case flic::Error::wrong_type:
            return kWrongType;
        case flic::Error::too_short:
            return kTooShort;
        case flic::Error::damaged:
            return kDamaged;
        case flic::Error::no_memory:
            return kNoMemory;
    }
    // Reached only by a value outside the enumerators above, which counts as damage.
    return kDamaged;
}

}  // namespace zoetix
