#pragma once
// Helpers for the FLIC tests: pictures to encode, files from the writer, and the frames a
// decoder makes of them.

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "flic/decoder.h"
#include "flicwriter/file.h"
#include "flicwriter/image.h"
#include "temp_dir.h"

namespace flic {
// Names in test failure messages.
void PrintTo(Error error, std::ostream* os);
}  // namespace flic

namespace flictest {

using flicwriter::Bytes;
using flicwriter::Image;
using flicwriter::Palette;
using zoetix::testing::TempDir;

// A deterministic stream of numbers for test pictures.
class Random {
  public:
    explicit Random(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
    std::uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

  private:
    std::uint32_t state_;
};

Image noise(int width, int height, std::uint32_t seed, int colours = 256);
// Horizontal runs of random length (1..max_run) and colour: what BYTE_RUN and deltas meet
// in drawn pictures.
Image runs(int width, int height, std::uint32_t seed, int max_run);
// `image` with `count` pixels changed at random places.
Image speckle(const Image& image, int count, std::uint32_t seed);
Palette ramp_palette(int seed);

struct Decoded {
    Image image;
    Palette palette{};
    bool palette_changed = false;
    int number = 0;
    std::uint32_t delay = 0;
};

// Plays `count` frames of `bytes`; stops early at an error, which goes into `error`.
std::vector<Decoded> play(const Bytes& bytes, int count, flic::Error* error = nullptr);
// A one-frame file of the given chunks, to test one chunk's decoding.
Bytes one_frame(int width, int height, std::vector<flicwriter::Chunk> chunks,
                std::uint16_t type = flicwriter::kFlc);
// The image after the first frame of a one-frame file made of `chunks` drawn over `start`
// (written as a FLI_COPY first), partly drawn if the frame fails. Chunk data of odd length is
// followed by a pad byte, which a decoder reads as data when the chunk's data runs short.
Image draw(const Image& start, std::vector<flicwriter::Chunk> chunks, flic::Error* error = nullptr);

std::vector<std::uint8_t> read_file(const std::filesystem::path& path);

// The shared sample files, or an empty path when they are not there.
std::filesystem::path samples_dir();

}  // namespace flictest
