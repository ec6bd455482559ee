#pragma once
// Simple shapes on an indexed image, clipped to it.

#include <cstdint>

#include "flicwriter/image.h"

namespace makedemos {

void fill_rect(flicwriter::Image& image, int x, int y, int w, int h, std::uint8_t colour);
void frame_rect(flicwriter::Image& image, int x, int y, int w, int h, int thickness,
                std::uint8_t colour);
void fill_circle(flicwriter::Image& image, int cx, int cy, int r, std::uint8_t colour);
void ring(flicwriter::Image& image, int cx, int cy, int r_outer, int r_inner, std::uint8_t colour);

// Colour `index` of the palette as 6-bit components.
void set_colour(flicwriter::Palette& palette, int index, int r, int g, int b);
// A smooth cycle of `count` colours from `first`, starting at phase `shift`.
void rainbow(flicwriter::Palette& palette, int first, int count, int shift);

}  // namespace makedemos
