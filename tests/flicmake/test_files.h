#pragma once
// Inputs for flicmake made in the tests: PNG frames with libpng, GIFs with giflib, and the
// program run on them.

#include <cstdint>
#include <string>
#include <vector>

#include "flicwriter/movie.h"

namespace flicmaketest {

// An 8-bit indexed PNG with `entries` palette entries.
void write_indexed_png(const std::string& path, const flicwriter::Image& image,
                       const flicwriter::RgbPalette& palette, int entries = 256);
// An RGB PNG: 3 bytes a pixel.
void write_rgb_png(const std::string& path, int width, int height,
                   const std::vector<std::uint8_t>& rgb);

// A PNG of any kind, written as it is given: `samples` are each pixel's channels (grey; grey,
// alpha; R, G, B; R, G, B, alpha; or an index) at the bit depth, row by row.
struct Png {
    int width = 1, height = 1;
    int colour_type = 0;  // PNG_COLOR_TYPE_*
    int bit_depth = 8;
    bool interlaced = false;  // Adam7
    std::vector<std::uint16_t> samples;
    std::vector<std::uint8_t> palette;  // R, G, B an entry
    // tRNS: an alpha an entry for an indexed PNG, else the one grey or R, G, B that is
    // transparent; empty: no tRNS chunk.
    std::vector<std::uint16_t> transparent;
};
void write_png(const std::string& path, const Png& png);

struct GifImage {
    int left, top, width, height;
    std::vector<std::uint8_t> indices;
    std::vector<std::uint8_t> local_colours;  // R, G, B; empty: the global table
    int transparent = -1;
    int disposal = 1;  // 1 keep, 2 background, 3 previous
    int delay = 10;    // 1/100 s
};
void write_gif(const std::string& path, int width, int height,
               const std::vector<std::uint8_t>& global_colours,
               const std::vector<GifImage>& images);

struct Ran {
    int status;
    std::string err;
};
// Runs the command through the shell, with its standard error kept.
Ran run(const std::string& command);
std::string quoted(const std::string& s);

}  // namespace flicmaketest
