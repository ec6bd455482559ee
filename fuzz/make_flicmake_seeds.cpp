// Seeds for fuzz_flicmake_readers: small PNGs (indexed with a short palette, colours), GIFs
// (a global and a local table, transparency, every disposal, a zero delay) and FLICs from the
// FLIC writer (an FLC with 8-bit colours and an FLI, each of a few frames) written into DIR,
// and the FLIC files under SAMPLES (the damaged ones too) copied to it.
//
//   fuzz_make_seeds_flicmake_readers DIR [SAMPLES]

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
