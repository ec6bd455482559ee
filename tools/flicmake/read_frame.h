#pragma once
// A frame as flicmake reads it from a PNG, a GIF or a FLIC, before it is fitted to the file
// being made: palette indices with the frame's palette, or colours.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "flicwriter/movie.h"

namespace flicmake {

// Times in 1/70000 s, which holds a jiffy (1/70 s), a millisecond and a GIF's 1/100 s exactly.
inline constexpr std::uint64_t kTicksPerJiffy = 1000;
inline constexpr std::uint64_t kTicksPerMs = 70;
inline constexpr std::uint64_t kTicksPerHundredth = 700;

struct ReadFrame {
    std::string name;  // for messages: "frames/0003.png", "walk.gif, frame 3"
    int width = 0;
    int height = 0;
    bool indexed = false;
    std::vector<std::uint8_t> pixels;   // indexed: one index a pixel; else R, G, B a pixel
    flicwriter::RgbPalette palette{};   // indexed only
    std::optional<std::uint64_t> time;  // the frame's own time, in ticks, when the input has one
};

}  // namespace flicmake
