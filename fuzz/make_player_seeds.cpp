// Writes 320x200 FLI files into a directory, as seeds for fuzz_fli_player: first frames that
// draw only part of the picture or the palette (so that the picture under them shows), every
// chunk kind, with and without a ring frame; and the FLI files of SAMPLES, when named. Each
// seed starts with the target's two bytes (frames to play, which picture is under):
// usage make_player_seeds DIR [SAMPLES]

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "flicwriter/encode.h"
#include "flicwriter/file.h"
#include "flicwriter/image.h"

namespace {

using namespace flicwriter;

Image scene(int step) {
    Image image(320, 200);
    for (int y = 40 + step * 3; y < 90 + step * 3; ++y) {
        for (int x = 100 + step * 5; x < 160 + step * 5; ++x) {
            image.at(x, y) = static_cast<std::uint8_t>(1 + (x / 4 + y / 6 + step) % 9);
        }
    }
    return image;
}

Palette some_colours(int step) {
    Palette palette{};
    for (int i = 0; i < 40 * 3; ++i) palette[i] = static_cast<std::uint8_t>((i * 5 + step) % 64);
    return palette;
}

// Frame 1 as a change from black: only the box and the first colours are written.
File drawn_over(bool ring, bool lines) {
    File file;
    file.type = kFli;
    file.speed = 5;
    const Image black(320, 200);
    const Palette none{};
    Image before = black;
    Palette before_palette = none;
    for (int step = 0; step < 3; ++step) {
        Frame frame;
        const Image after = scene(step);
        const Palette colours = some_colours(step);
        if (auto c = color(kColor64, before_palette, colours, false)) frame.chunks.push_back(*c);
        if (auto d = lines ? delta_fli(before, after) : delta_flc(before, after)) {
            frame.chunks.push_back(*d);
        }
        file.frames.push_back(frame);
        before = after;
        before_palette = colours;
    }
    if (ring) {
        Frame frame;
        if (auto d = delta_fli(before, scene(0))) frame.chunks.push_back(*d);
        file.ring = frame;
    }
    return file;
}

// Whole pictures: BYTE_RUN, FLI_COPY, BLACK and an empty frame.
File whole_pictures() {
    File file;
    file.type = kFli;
    file.frames.push_back(Frame{{byte_run(scene(1))}});
    file.frames.push_back(Frame{});
    file.frames.push_back(Frame{{fli_copy(scene(2))}});
    file.frames.push_back(Frame{{black()}});
    return file;
}

bool put(const std::string& path, std::uint8_t frames, std::uint8_t look, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    return f != nullptr && std::fputc(frames, f) != EOF && std::fputc(look, f) != EOF &&
           std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: make_player_seeds DIR [SAMPLES]\n");
        return 2;
    }
    const std::string dir = argv[1];
    int written = 0;
    const auto write = [&](const std::string& name, std::uint8_t frames, const Bytes& bytes) {
        if (!put(dir + "/" + name, frames, static_cast<std::uint8_t>(written * 37), bytes)) {
            std::fprintf(stderr, "make_player_seeds: cannot write %s\n", name.c_str());
            std::exit(1);
        }
        ++written;
    };
    write("lines_ring.fli", 8, write_file(drawn_over(true, true)));
    write("lines_noring.fli", 8, write_file(drawn_over(false, true)));
    write("words_ring.fli", 8, write_file(drawn_over(true, false)));
    write("whole_pictures.fli", 11, write_file(whole_pictures()));
    File small = drawn_over(true, true);
    small.width = 160;
    small.height = 100;
    small.frames = {Frame{{byte_run(Image(160, 100))}}};
    small.ring.reset();
    write("small.fli", 3, write_file(small));
    if (argc == 3) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(argv[2], ec)) {
            std::string name = entry.path().filename().string();
            std::string lower = name;
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (!entry.is_regular_file() || !lower.ends_with(".fli")) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const Bytes bytes((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
            // Most of a real file is later frames: the first few are what a short play meets.
            if (bytes.size() <= 262144) write("sample_" + name, 6, bytes);
        }
    }
    std::printf("%d seeds in %s\n", written, dir.c_str());
    return 0;
}
