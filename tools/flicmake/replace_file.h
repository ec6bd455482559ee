#pragma once
// Writes a file whole or not at all: into a new file beside it, renamed over it once all is
// written, so that a failure never leaves part of a file under the name.

#include <string>

#include "flicwriter/byte_writer.h"

namespace flicmake {

// False, with `problem` saying why, when it cannot be written; nothing is left behind then.
bool replace_file(const std::string& path, const flicwriter::Bytes& bytes, std::string& problem);

}  // namespace flicmake
