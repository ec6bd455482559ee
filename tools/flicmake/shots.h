#pragma once
// The frames read, made into the frames of the file being made: one size (an FLI's 320x200,
// centred or cut with --fit), palette indices and palettes (RGB frames share one palette of at
// most 256 colours, in the order they first appear; an FLI's colours 6 bits a component, the
// nearest with --fit) and times in the file's unit.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "flicwriter/movie.h"
#include "read_frame.h"

namespace flicmake {

struct MakeOptions {
    std::uint16_t type = flicwriter::kFlc;
    bool fit = false;
    // Every frame's time in the file's unit (--speed, --jiffies); else each frame's own, else
    // kDefaultJiffies or kDefaultMs.
    std::optional<std::uint32_t> time;
};

inline constexpr std::uint32_t kDefaultJiffies = 5;
inline constexpr std::uint32_t kDefaultMs = 70;

// Nothing, with `problem` naming the frame and its pixel or colour, when the frames cannot be
// made into that file. `notes` gets a line for each change --fit made and for times rounded to
// the file's unit. The frames read are used up.
std::optional<std::vector<flicwriter::Shot>> make_shots(std::vector<ReadFrame>& frames,
                                                        const MakeOptions& options,
                                                        std::vector<std::string>& notes,
                                                        std::string& problem);

}  // namespace flicmake
