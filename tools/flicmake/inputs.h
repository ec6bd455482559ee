#pragma once
// flicmake's inputs, told apart by their first bytes: PNG frames (any number), or one animated
// GIF, or one FLIC file.

#include <string>
#include <vector>

#include "read_frame.h"

namespace flicmake {

bool read_inputs(const std::vector<std::string>& paths, std::vector<ReadFrame>& frames,
                 std::string& problem);

// Whether `path` names the same file (device and inode) as one of `inputs`; `which` is set to
// that input.
bool is_an_input(const std::string& path, const std::vector<std::string>& inputs,
                 std::string& which);

}  // namespace flicmake
