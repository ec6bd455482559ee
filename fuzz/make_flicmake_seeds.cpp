// Seeds for fuzz_flicmake_readers: small PNGs (indexed, grey and colour of every depth, with
// alpha or tRNS, Adam7, one larger than zoetix plays, one of too many colours), GIFs
// (a global and a local table, transparency, every disposal, a zero delay) and FLICs from the
// FLIC writer (an FLC with 8-bit colours and an FLI, each of a few frames) written into DIR,
// and the FLIC files under SAMPLES (the damaged ones too) copied to it.
//
//   fuzz_make_seeds_flicmake_readers DIR [SAMPLES]

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "flicwriter/file.h"
#include "flicwriter/movie.h"
#include "test_files.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR [SAMPLES]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    using flicmaketest::GifImage;
    using flicmaketest::Png;

    flicwriter::Image image(5, 3);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = i % 4;
    flicwriter::RgbPalette palette{};
    for (int i = 0; i < 12; ++i) palette[i] = static_cast<std::uint8_t>(40 * i + 3);
    flicmaketest::write_indexed_png(dir + "/indexed.png", image, palette, 4);
    flicmaketest::write_indexed_png(dir + "/indexed256.png", image, palette, 256);
    std::vector<std::uint8_t> rgb(3 * 4 * 4);
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 37);
    flicmaketest::write_rgb_png(dir + "/rgb.png", 4, 4, rgb);

    // Every other kind of PNG, of a few pixels each: grey of every depth, grey and colour with
    // alpha or a tRNS colour, 16 bits, Adam7, indexed with tRNS alphas.
    struct Kind {
        const char* name;
        int width, height, colour_type, depth;
        bool interlaced;
        std::vector<std::uint16_t> transparent;
        int entries;  // indexed: the palette's
    };
    const int grey = PNG_COLOR_TYPE_GRAY, grey_alpha = PNG_COLOR_TYPE_GRAY_ALPHA;
    const int colour = PNG_COLOR_TYPE_RGB, colour_alpha = PNG_COLOR_TYPE_RGB_ALPHA;
    const int indexed = PNG_COLOR_TYPE_PALETTE;
    const Kind kinds[] = {
        {"rgb16.png", 3, 2, colour, 16, false, {}, 0},
        {"rgba.png", 3, 2, colour_alpha, 8, false, {}, 0},
        {"rgba16.png", 3, 2, colour_alpha, 16, false, {}, 0},
        {"grey.png", 3, 2, grey, 8, false, {}, 0},
        {"grey16.png", 3, 2, grey, 16, false, {}, 0},
        {"grey1.png", 9, 2, grey, 1, false, {}, 0},
        {"grey2.png", 5, 2, grey, 2, false, {}, 0},
        {"grey4.png", 3, 2, grey, 4, false, {}, 0},
        {"grey_alpha.png", 3, 2, grey_alpha, 8, false, {}, 0},
        {"grey_alpha16.png", 3, 2, grey_alpha, 16, false, {}, 0},
        {"grey_trns.png", 3, 2, grey, 8, false, {77}, 0},
        {"grey2_trns.png", 5, 2, grey, 2, false, {2}, 0},
        {"grey16_trns.png", 3, 2, grey, 16, false, {0x1234}, 0},
        {"rgb_trns.png", 3, 2, colour, 8, false, {10, 20, 30}, 0},
        {"rgb16_trns.png", 3, 2, colour, 16, false, {0x0102, 0x0304, 0x0506}, 0},
        {"indexed_trns.png", 3, 2, indexed, 8, false, {0, 128, 255}, 4},
        {"indexed2_trns.png", 5, 2, indexed, 2, false, {64}, 3},
        {"adam7_rgb.png", 9, 9, colour, 8, true, {}, 0},
        {"adam7_indexed4.png", 9, 9, indexed, 4, true, {}, 16},
        {"adam7_grey_alpha16.png", 5, 5, grey_alpha, 16, true, {}, 0},
    };
    for (const Kind& k : kinds) {
        Png p;
        p.width = k.width;
        p.height = k.height;
        p.colour_type = k.colour_type;
        p.bit_depth = k.depth;
        p.interlaced = k.interlaced;
        p.transparent = k.transparent;
        for (int i = 0; i < 3 * k.entries; ++i)
            p.palette.push_back(static_cast<std::uint8_t>(i * 53));
        const int channels = k.colour_type == grey_alpha     ? 2
                             : k.colour_type == colour       ? 3
                             : k.colour_type == colour_alpha ? 4
                                                             : 1;
        // Samples over the whole range (indices within the palette), the first pixel the tRNS
        // colour where there is one.
        const unsigned values = k.entries > 0 ? unsigned(k.entries) : 1u << k.depth;
        const std::size_t count = std::size_t(k.width) * k.height * channels;
        for (std::size_t i = 0; i < count; ++i) {
            p.samples.push_back(static_cast<std::uint16_t>(i * 40503u % values));
        }
        if (k.entries == 0)
            std::copy(k.transparent.begin(), k.transparent.end(), p.samples.begin());
        flicmaketest::write_png(dir + "/" + k.name, p);
    }
    // Larger than zoetix plays, refused from its header: blank, so that it stays small.
    Png large;
    large.width = 4097;
    large.height = 4096;
    large.bit_depth = 1;
    large.samples.assign(std::size_t{4097} * 4096, 0);
    flicmaketest::write_png(dir + "/too_large.png", large);
    // 576 colours, which flicmake counts past a palette's 256 to refuse them.
    std::vector<std::uint8_t> many;
    for (unsigned i = 0; i < 24 * 24; ++i) {
        many.push_back(static_cast<std::uint8_t>(i));
        many.push_back(static_cast<std::uint8_t>(i >> 8 << 6));
        many.push_back(static_cast<std::uint8_t>(i * 7));
    }
    flicmaketest::write_rgb_png(dir + "/many_colours.png", 24, 24, many);

    const std::vector<std::uint8_t> global = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    flicmaketest::write_gif(dir + "/one.gif", 3, 2, global,
                            {GifImage{0, 0, 3, 2, {0, 1, 2, 3, 2, 1}, {}, -1, 1, 10}});
    flicmaketest::write_gif(
        dir + "/frames.gif", 4, 3, global,
        {GifImage{0, 0, 4, 3, {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}, {}, -1, 1, 0},
         GifImage{1, 1, 2, 2, {0, 1, 1, 0}, {9, 9, 9, 200, 100, 50}, 0, 2, 5},
         GifImage{0, 0, 2, 2, {3, 3, 0, 3}, {}, 0, 3, 20},
         GifImage{2, 1, 2, 2, {1, 2, 3, 1}, {}, -1, 1, 1}});

    // FLICs: three frames, the palette changing between them, at the smallest a file may be.
    for (const std::uint16_t type : {flicwriter::kFlc, flicwriter::kFli}) {
        const bool fli = type == flicwriter::kFli;
        std::vector<flicwriter::Shot> shots(3);
        for (int n = 0; n < 3; ++n) {
            flicwriter::Shot& shot = shots[n];
            shot.image = flicwriter::Image(fli ? 320 : 12, fli ? 200 : 7);
            // An FLI's first 4 lines only, so that it stays small.
            const std::size_t drawn = fli ? 4 * 320 : shot.image.pixels.size();
            for (std::size_t i = 0; i < drawn; ++i) {
                shot.image.pixels[i] = static_cast<std::uint8_t>((i / 5 + n) % 6);
            }
            for (int i = 0; i < 18; ++i) {
                const std::uint8_t v = static_cast<std::uint8_t>(29 * i + 70 * n + 1);
                shot.palette[i] = fli ? flicwriter::widened(v & 63) : v;
            }
            shot.time = 3 + n;
        }
        std::string problem;
        const auto movie = flicwriter::encode_movie(shots, type, problem);
        if (!movie) {
            std::fprintf(stderr, "%s\n", problem.c_str());
            return 1;
        }
        const flicwriter::Bytes bytes = flicwriter::write_file(*movie);
        const std::string name = dir + (fli ? "/three.fli" : "/three.flc");
        std::FILE* f = std::fopen(name.c_str(), "wb");
        if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
            std::fclose(f) != 0) {
            std::perror(name.c_str());
            return 1;
        }
    }
    if (argc > 2 && std::filesystem::is_directory(argv[2])) {
        namespace fs = std::filesystem;
        int n = 0;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(argv[2])) {
            std::string ext = e.path().extension().string();
            for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (!e.is_regular_file() || (ext != ".fli" && ext != ".flc")) continue;
            fs::copy_file(e.path(), dir + "/sample" + std::to_string(++n) + ext,
                          fs::copy_options::overwrite_existing);
        }
    }
    return 0;
}
