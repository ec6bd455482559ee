#pragma once

namespace dos {

// dos::exit throws this; the process entry catches it, gives the display back and returns
// the status. Nothing deep in the program ends the process itself.
struct ProgramExit {
    int status;
};

}  // namespace dos
