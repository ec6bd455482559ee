#pragma once
// Animations to make files of: the kinds of change the encoders must keep exact.

#include <string>
#include <vector>

#include "flicwriter/movie.h"

namespace flicmaketest {

using flicwriter::RgbPalette;
using flicwriter::Shot;

enum class Content {
    noise,            // every pixel new every frame
    moving_shapes,    // a box and a bar moving over a still background
    palette_cycling,  // the picture moves and the palette turns
    palette_only,     // one picture, only the palette changes
    stills,           // frames that repeat, and an all-black one
    far_apart,        // changes at both ends of each line only: the deltas' longest skips
};

std::string name_of(Content content);

// `frames` frames of width x height; `six_bit`: every colour one an FLI holds.
std::vector<Shot> make_content(Content content, int width, int height, int frames, bool six_bit,
                               std::uint32_t time);

}  // namespace flicmaketest
