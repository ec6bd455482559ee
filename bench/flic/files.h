#pragma once
// The animations the decoding benchmarks play: a.fli from the sample files when they are
// there, the generated scenes of each chunk mix, and busy pictures that give the packet
// decoders the most packets per pixel.

#include <string>
#include <vector>

#include "flicwriter/byte_writer.h"

namespace flicbench {

struct NamedFile {
    std::string name;
    flicwriter::Bytes bytes;
};

// The moving-disc scene at 320x200 and 640x480, one file per chunk mix.
std::vector<NamedFile> scene_files();

// Busy pictures: every line made of runs of 1 to 6 pixels; each later frame changes segments
// of 1 to 8 pixels, 1 to 12 apart, on every line. BYTE_RUN, DELTA_FLC and DELTA_FLI at
// 320x200 and 640x480, and a 1024x768 FLC (BYTE_RUN, then DELTA_FLC).
std::vector<NamedFile> busy_files();

// a.fli (when the samples are there), then the scenes, then the busy files.
std::vector<NamedFile> all_files();

}  // namespace flicbench
