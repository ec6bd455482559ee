#pragma once
// One whole play of a file as a player would make it: header, frame 1, every frame, the ring
// frame and the loop, through both ways a source can feed the decoder. Shared by the fuzz
// target and the regression test that replays what fuzzing found.

#include <cstddef>
#include <cstdint>

#include "flic/error.h"

namespace flicfuzz {

// Plays the file until an error or past its loop point, and stops the process (trap) if a
// decoded palette holds a value over 63. Returns the error that ended the play, or ok.
flic::Error exercise(const std::uint8_t* data, std::size_t size);

}  // namespace flicfuzz
