// Writes small FLIC files of every chunk type and frame-walk form into a directory, as seeds
// for fuzzing: usage make_seeds DIR.

#include <cstdio>
#include <string>

#include "flicwriter/animation.h"
#include "flicwriter/encode.h"

namespace {

using namespace flicwriter;

std::vector<Picture> pictures(int width, int height) {
    std::vector<Picture> out;
    for (int i = 0; i < 3; ++i) {
        Picture p;
        p.image = Image(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                p.image.at(x, y) = static_cast<std::uint8_t>(((x + i) / 3 + y * (i + 1)) % 7);
            }
        }
        for (int k = 0; k < 768; ++k) p.palette[k] = static_cast<std::uint8_t>((k + 5 * i) % 64);
        p.delay = static_cast<std::uint16_t>(i == 1 ? 100 : 0);
        out.push_back(p);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    int written = 0;
    const auto put = [&](const File& file, const std::string& name) {
        if (!save(write_file(file), (dir + "/" + name + ".flc").c_str())) {
            std::fprintf(stderr, "make_seeds: cannot write %s\n", name.c_str());
            std::exit(1);
        }
        ++written;
    };
    const char* change_names[] = {"brun", "copy", "lc", "ss2"};
    for (int type : {kFli, kFlc}) {
        for (int c = 0; c < 4; ++c) {
            for (bool ring : {true, false}) {
                for (int width : {20, 21}) {
                    Mix mix{static_cast<std::uint16_t>(type), static_cast<Changes>(c),
                            type == kFli ? kColor64 : kColor256, ring};
                    const File file = make_animation(pictures(width, 12), mix, 5);
                    put(file, std::string(type == kFli ? "fli_" : "flc_") + change_names[c] +
                                  (ring ? "_ring_" : "_noring_") + std::to_string(width));
                }
            }
        }
    }
    File extras = make_animation(pictures(16, 8), Mix{}, 40);
    extras.prefix = Bytes(30, 1);
    extras.frames[1].chunks.push_back({kPstamp, Bytes(20, 2)});
    extras.frames[1].chunks.push_back(black());
    extras.pad_last = false;
    put(extras, "flc_prefix_pstamp_black");
    // Work far out of proportion to the bytes: a large image and as many BLACK chunks as the
    // fuzzer's largest input holds. Fuzzing does not find it by itself, since it needs the two
    // together.
    File blacks;
    blacks.width = blacks.height = 4096;
    blacks.frames.push_back(Frame{std::vector<Chunk>(43000, black())});
    put(blacks, "flc_4096x4096_43000_blacks");
    // Chunks longer than their kind can use in the image: the decoder stops at the limit.
    File long_chunks;
    long_chunks.width = long_chunks.height = 16;
    long_chunks.frames.push_back(Frame{{Chunk{kByteRun, Bytes(20000, 0)}}});
    long_chunks.frames.push_back(
        Frame{{Chunk{kDeltaFlc, Bytes{16, 0}}, Chunk{kDeltaFlc, Bytes(20000, 0x80)}}});
    put(long_chunks, "flc_16x16_chunks_past_their_limit");
    std::printf("%d seeds in %s\n", written, dir.c_str());
    return 0;
}
