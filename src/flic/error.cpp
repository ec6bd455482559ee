/*
 * Maps an Error to a string literal, so callers may keep the pointer and must not free it.
 */
#include "flic/error.h"

namespace flic {

const char* error_text(Error error) {
    switch (error) {
        case Error::ok:
            return "no error";
        case Error::cannot_open:
            return "cannot open file";
        case Error::wrong_type:
            return "not a FLIC file";
        case Error::too_short:
            return "file too short";
        case Error::damaged:
            return "file internally damaged";
        case Error::no_memory:
            return "out of memory";
    }
    // Reached only by a value outside the enumerators listed above.
    return "unknown error";
}

}  // namespace flic
