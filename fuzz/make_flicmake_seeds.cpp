// Seeds for fuzz_flicmake_readers: small PNGs (indexed with a short palette, colours) and GIFs
// (a global and a local table, transparency, every disposal, a zero delay) written into DIR.
//
//   fuzz_make_seeds_flicmake_readers DIR [SAMPLES]

#include <cstdio>
#include <string>
#include <vector>

#include "test_files.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR [SAMPLES]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    using flicmaketest::GifImage;

    flicwriter::Image image(5, 3);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = i % 4;
    flicwriter::RgbPalette palette{};
    for (int i = 0; i < 12; ++i) palette[i] = static_cast<std::uint8_t>(40 * i + 3);
    flicmaketest::write_indexed_png(dir + "/indexed.png", image, palette, 4);
    flicmaketest::write_indexed_png(dir + "/indexed256.png", image, palette, 256);
    std::vector<std::uint8_t> rgb(3 * 4 * 4);
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 37);
    flicmaketest::write_rgb_png(dir + "/rgb.png", 4, 4, rgb);

    const std::vector<std::uint8_t> global = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    flicmaketest::write_gif(dir + "/one.gif", 3, 2, global,
                            {GifImage{0, 0, 3, 2, {0, 1, 2, 3, 2, 1}, {}, -1, 1, 10}});
    flicmaketest::write_gif(
        dir + "/frames.gif", 4, 3, global,
        {GifImage{0, 0, 4, 3, {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}, {}, -1, 1, 0},
         GifImage{1, 1, 2, 2, {0, 1, 1, 0}, {9, 9, 9, 200, 100, 50}, 0, 2, 5},
         GifImage{0, 0, 2, 2, {3, 3, 0, 3}, {}, 0, 3, 20},
         GifImage{2, 1, 2, 2, {1, 2, 3, 1}, {}, -1, 1, 1}});
    return 0;
}
