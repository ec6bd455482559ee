#pragma once
// Pictures as the writer takes them: an indexed image and a palette of 6-bit components.

#include <array>
#include <cstdint>
#include <vector>

namespace flicwriter {

struct Image {
    Image() = default;
    Image(int w, int h, std::uint8_t fill = 0)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}

    std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const std::uint8_t* row(int y) const {
        return pixels.data() + static_cast<std::size_t>(y) * width;
    }
    bool operator==(const Image&) const = default;

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// 256 x (R, G, B), each 0..63.
using Palette = std::array<std::uint8_t, 256 * 3>;

}  // namespace flicwriter
