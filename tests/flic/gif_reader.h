#pragma once
// A GIF read back with giflib, frame by frame as a viewer shows it: each image drawn over the
// picture before it ("do not dispose", its transparent pixels left out), in colours.

#include <cstdint>
#include <string>
#include <vector>

namespace flictest {

struct GifPlay {
    int width = 0, height = 0;
    struct Frame {
        std::vector<std::uint8_t> rgb;  // the whole screen, R, G, B per pixel
        int delay = 0;                  // 1/100 s
        int disposal = 0;
        bool local_table = false;
    };
    std::vector<Frame> frames;
    std::string error;  // giflib's, when it could not read the file
};

GifPlay play_gif(const std::string& path);

}  // namespace flictest
