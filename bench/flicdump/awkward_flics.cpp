// Writes animations in the forms that other decoders get wrong, for comparing exports:
//
//   awkward_flics DIR
//
// 321x200 SS2 (odd width: the last pixel of a line has a word of its own), 322x200 FLI_COPY (a
// width that is not a multiple of 4), and a FLI whose last frame ends the file without its pad
// byte. Each is 48 frames of a square moving over stripes, with a palette that cycles.

#include <cstdio>
#include <string>
#include <vector>

#include "flicwriter/animation.h"
#include "flicwriter/encode.h"

namespace {

using flicwriter::Changes;

std::vector<flicwriter::Picture> pictures(int width, int height) {
    constexpr int kFrames = 48;
    std::vector<flicwriter::Picture> out;
    for (int i = 0; i < kFrames; ++i) {
        flicwriter::Picture p;
        p.image = flicwriter::Image(width, height);
        const int sx = (i * 5) % (width - 40);
        const int sy = height / 3 + (i % 12) * 3;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                int v = 1 + (x / 9 + y / 7) % 48;
                if (x >= sx && x < sx + 40 && y >= sy && y < sy + 30) v = 200 + (x - sx) % 4;
                if (x == width - 1) v = 250 + (y + i) % 5;  // the last column changes every frame
                p.image.at(x, y) = static_cast<std::uint8_t>(v);
            }
        }
        for (int e = 0; e < 256; ++e) {
            const int shift = e >= 200 ? i : 0;
            p.palette[3 * e] = static_cast<std::uint8_t>((e * 5 + shift) % 64);
            p.palette[3 * e + 1] = static_cast<std::uint8_t>((e * 3) % 64);
            p.palette[3 * e + 2] = static_cast<std::uint8_t>((e * 7 + 2 * shift) % 64);
        }
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: awkward_flics DIR\n");
        return 2;
    }
    struct Named {
        const char* name;
        flicwriter::File file;
    };
    std::vector<Named> files = {
        {"321x200_ss2_last_pixel.flc",
         flicwriter::make_animation(
             pictures(321, 200),
             {flicwriter::kFlc, Changes::delta_flc, flicwriter::kColor256, true}, 40)},
        {"322x200_fli_copy.flc",
         flicwriter::make_animation(
             pictures(322, 200), {flicwriter::kFlc, Changes::fli_copy, flicwriter::kColor256, true},
             40)},
        {"320x200_no_last_pad.fli",
         flicwriter::make_animation(
             pictures(320, 200),
             {flicwriter::kFli, Changes::delta_fli, flicwriter::kColor64, false}, 5)},
    };
    // Ends the last frame with a chunk of odd length, then leaves its pad byte out.
    files[2].file.frames.back().chunks.push_back({99, {1, 2, 3}});
    files[2].file.pad_last = false;
    for (const Named& f : files) {
        const std::string path = std::string(argv[1]) + "/" + f.name;
        if (!flicwriter::save(flicwriter::write_file(f.file), path.c_str())) {
            std::fprintf(stderr, "awkward_flics: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
