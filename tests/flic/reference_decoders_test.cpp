// Our decoder against two independent ones: Debian's ffmpeg (every sample that it reads and
// a set of files from our writer) and Debian's Pillow (where ffmpeg departs from the format).
// Each frame's indices must be equal, and the palettes at the VGA's 6-bit precision.
//
// Where a reference and the format disagree, the format wins and the construct is kept out
// of that comparison. ffmpeg 5.1 drops a last frame that lacks its pad byte (hopper.fli shows
// nothing), ignores the SS2 last-pixel word, and skips an FLI_COPY chunk whose width is not a
// multiple of 4, and fails on very tall images. Pillow 9.4 cannot read an FLC with a prefix
// chunk, and shows the first frame's palette throughout, so the files it checks keep one
// palette. Those constructs are also compared with the writer's own pictures in the chunk
// tests.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "flicwriter/animation.h"
#include "flicwriter/encode.h"
#include "support.h"

namespace flictest {
namespace {

namespace fs = std::filesystem;
using flicwriter::Changes;
using flicwriter::File;
using flicwriter::Mix;

std::string quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

bool runs_ok(const std::string& command) {
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) && WEXITSTATUS(raw) == 0;
}

// A reference decoder's frames: indices, then 256 palette entries of `entry` bytes holding 8-bit
// components at offsets r, g, b.
struct Layout {
    std::size_t entry;
    std::size_t r, g, b;
    bool palette_first;
};

struct Frames {
    std::vector<std::vector<std::uint8_t>> indices;
    std::vector<Palette> palettes;  // reduced to 6 bits
};

Frames split(const std::vector<std::uint8_t>& raw, std::size_t area, const Layout& layout) {
    Frames out;
    const std::size_t palette_size = 256 * layout.entry;
    const std::size_t record = area + palette_size;
    for (std::size_t at = 0; at + record <= raw.size(); at += record) {
        const std::size_t pal_at = layout.palette_first ? at : at + area;
        const std::size_t idx_at = layout.palette_first ? at + palette_size : at;
        out.indices.emplace_back(raw.begin() + idx_at, raw.begin() + idx_at + area);
        Palette p{};
        for (int e = 0; e < 256; ++e) {
            const std::uint8_t* entry = raw.data() + pal_at + e * layout.entry;
            p[3 * e] = entry[layout.r] >> 2;
            p[3 * e + 1] = entry[layout.g] >> 2;
            p[3 * e + 2] = entry[layout.b] >> 2;
        }
        out.palettes.push_back(p);
    }
    return out;
}

// Our frames as the references show them: 1..n, and the ring frame when there is one.
Frames ours(const std::vector<std::uint8_t>& bytes) {
    Frames out;
    flic::MemorySource source(bytes);
    flic::Decoder decoder;
    if (decoder.open(source) != flic::Error::ok) return out;
    const int n = decoder.header().frames;
    const std::size_t area = std::size_t(decoder.width()) * decoder.height();
    for (int i = 0; i <= n; ++i) {
        if (decoder.next_frame() != flic::Error::ok) break;
        if (i == n && !decoder.is_ring()) break;
        out.indices.emplace_back(decoder.pixels(), decoder.pixels() + area);
        out.palettes.push_back(decoder.palette());
    }
    return out;
}

void expect_same(const Frames& reference, const Frames& mine, std::size_t frames_expected) {
    EXPECT_EQ(mine.indices.size(), frames_expected);
    ASSERT_EQ(reference.indices.size(), mine.indices.size());
    for (std::size_t i = 0; i < mine.indices.size(); ++i) {
        EXPECT_TRUE(reference.indices[i] == mine.indices[i]) << "indices of frame " << i + 1;
        EXPECT_TRUE(reference.palettes[i] == mine.palettes[i]) << "palette of frame " << i + 1;
    }
}

std::size_t area_of(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() < 12 ? 0
                             : std::size_t(bytes[8] | bytes[9] << 8) * (bytes[10] | bytes[11] << 8);
}

class ReferenceTest : public testing::Test {
  protected:
    fs::path put(const File& file, const std::string& name) {
        const fs::path path = dir_ / name;
        EXPECT_TRUE(flicwriter::save(flicwriter::write_file(file), path.c_str()));
        return path;
    }
    TempDir dir_;
};

// ---- ffmpeg ----

class Ffmpeg : public ReferenceTest {
  protected:
    void SetUp() override {
        if (!runs_ok("command -v ffmpeg >/dev/null 2>&1")) {
            GTEST_SKIP()
                << "ffmpeg is not installed (Debian package ffmpeg): no comparison with it";
        }
    }
    // ffmpeg's rawvideo pal8 frames: the indices, then 256 entries of B, G, R, A.
    Frames decode(const fs::path& path) {
        const fs::path out = dir_ / "ffmpeg.raw";
        const std::string command = "ffmpeg -nostdin -v error -i " + quoted(path) +
                                    " -f rawvideo -pix_fmt pal8 -fps_mode passthrough -y " +
                                    quoted(out);
        EXPECT_TRUE(runs_ok(command)) << command;
        return split(read_file(out), area_of(read_file(path)), {4, 2, 1, 0, false});
    }
    void compare(const fs::path& path, std::size_t frames_expected) {
        SCOPED_TRACE(path.string());
        expect_same(decode(path), ours(read_file(path)), frames_expected);
    }
};

TEST_F(Ffmpeg, AFli) {
    const fs::path samples = samples_dir();
    if (samples.empty()) GTEST_SKIP() << "no sample files at " << ZOETIX_SAMPLES_DIR;
    compare(samples / "a.fli", 385);
}

std::vector<flicwriter::Picture> pictures(int width, int height, int count, int seed,
                                          bool palette_changes = true) {
    std::vector<flicwriter::Picture> out;
    Image image = runs(width, height, seed, 40);
    Palette palette = ramp_palette(seed);
    for (int i = 0; i < count; ++i) {
        if (i % 3 != 2) image = speckle(image, width * height / 50, seed + i);
        if (palette_changes && i % 2 == 1)
            palette[3 * (i * 17 % 256)] = (palette[3 * (i * 17 % 256)] + 9) % 64;
        // A block move: long runs and line ranges for the delta encoders.
        for (int y = height / 4; y < height / 2; ++y) {
            for (int x = i; x < width / 2 + i && x < width; ++x) image.at(x, y) = 40 + i;
        }
        out.push_back({image, palette});
    }
    return out;
}

TEST_F(Ffmpeg, WriterFilesOfEveryChunkMix) {
    int n = 0;
    for (std::uint16_t type : {flicwriter::kFli, flicwriter::kFlc}) {
        for (Changes changes :
             {Changes::byte_run, Changes::fli_copy, Changes::delta_fli, Changes::delta_flc}) {
            for (bool ring : {true, false}) {
                for (std::uint16_t palette : {flicwriter::kColor64, flicwriter::kColor256}) {
                    // Widths a multiple of 4, for ffmpeg's FLI_COPY.
                    const int w = palette == flicwriter::kColor64 ? 320 : 64;
                    const int h = palette == flicwriter::kColor64 ? 200 : 30;
                    const File file = flicwriter::make_animation(
                        pictures(w, h, 6, ++n), Mix{type, changes, palette, ring}, 5);
                    compare(put(file, "mix" + std::to_string(n) + ".flc"), ring ? 7 : 6);
                }
            }
        }
    }
}

TEST_F(Ffmpeg, WriterFilesOfAwkwardForms) {
    const auto pics = pictures(640, 48, 4, 90);
    // BYTE_RUN at the 127/128 run limits and with a packet per pixel (count bytes wrap).
    {
        File file = flicwriter::make_animation(pics, Mix{}, 40);
        file.frames[0].chunks[1] = flicwriter::byte_run(runs(640, 48, 91, 400));
        file.frames[1].chunks = {flicwriter::byte_run(noise(640, 48, 92, 2), {1, 127, 128})};
        file.frames[2].chunks = {flicwriter::byte_run(noise(640, 48, 93), {1000, 127, 128})};
        file.frames[3].chunks = {flicwriter::byte_run(pics[3].image)};
        compare(put(file, "brun_limits.flc"), 5);
    }
    // Empty frames, BLACK, a PSTAMP and a type of another program; frame delays.
    {
        File file = flicwriter::make_animation(pics, Mix{}, 40);
        file.frames[1].chunks.insert(file.frames[1].chunks.begin(),
                                     {flicwriter::kPstamp, flicwriter::Bytes(99, 7)});
        file.frames[2].chunks.clear();
        file.frames[2].delay = 500;
        file.frames.insert(file.frames.begin() + 2, flicwriter::Frame{});
        file.frames.push_back({{flicwriter::black(), {99, {1, 2, 3, 4}}}});
        file.ring = flicwriter::Frame{
            {flicwriter::byte_run(pics[0].image),
             *flicwriter::color(flicwriter::kColor256, {}, pics[0].palette, true)}};
        compare(put(file, "empty_black_pstamp.flc"), 7);
    }
}

// ---- Pillow ----

// Writes, per frame, the 768-byte palette and the indices, as Pillow decodes them.
const char kPillowScript[] = R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1])
with open(sys.argv[2], 'wb') as out:
    for i in range(getattr(im, 'n_frames', 1)):
        im.seek(i)
        out.write(bytes(im.getpalette()[:768]).ljust(768, b'\0'))
        out.write(im.tobytes())
)";

class Pillow : public ReferenceTest {
  protected:
    void SetUp() override {
        // Debian's own Python, which Debian's python3-pil belongs to.
        if (!runs_ok("/usr/bin/python3 -c 'import PIL' >/dev/null 2>&1")) {
            GTEST_SKIP()
                << "Pillow is not installed (Debian package python3-pil): no comparison with it";
        }
        std::ofstream(dir_ / "frames.py") << kPillowScript;
    }
    // Pillow shows frames 1..n (no ring frame).
    void compare(const fs::path& path, std::size_t frames) {
        SCOPED_TRACE(path.string());
        const fs::path out = dir_ / "pillow.raw";
        const std::string command = "/usr/bin/python3 " + quoted(dir_ / "frames.py") + " " +
                                    quoted(path) + " " + quoted(out);
        ASSERT_TRUE(runs_ok(command)) << command;
        const auto bytes = read_file(path);
        Frames mine = ours(bytes);
        mine.indices.resize(std::min(mine.indices.size(), frames));
        mine.palettes.resize(mine.indices.size());
        expect_same(split(read_file(out), area_of(bytes), {3, 0, 1, 2, true}), mine, frames);
    }
};

TEST_F(Pillow, HopperFilesWithoutTheLastPadByte) {
    const fs::path samples = samples_dir();
    if (samples.empty()) GTEST_SKIP() << "no sample files at " << ZOETIX_SAMPLES_DIR;
    compare(samples / "hopper.fli", 1);
    compare(samples / "hopper_palette_chunk_second.fli", 1);
}

TEST_F(Pillow, OddWidthsWithTheSs2LastPixelAndFliCopy) {
    int n = 0;
    for (Changes changes : {Changes::delta_flc, Changes::fli_copy}) {
        for (int width : {321, 63, 6}) {
            const File file = flicwriter::make_animation(
                pictures(width, 20, 5, 200 + ++n, false),
                Mix{flicwriter::kFlc, changes, flicwriter::kColor256, true}, 40);
            compare(put(file, "odd" + std::to_string(n) + ".flc"), 5);
        }
    }
}

// ffmpeg refuses files this tall.
TEST_F(Pillow, Ss2LineSkipsOver16384LinesAndLcSkipsOver255Pixels) {
    Image tall(8, 20000, 5);
    Image changed = tall;
    changed.at(2, 0) = 1;
    changed.at(4, 19999) = 2;
    Image wide(700, 3, 6);
    Image wide_changed = wide;
    wide_changed.at(1, 1) = 1;
    wide_changed.at(600, 1) = 2;
    for (auto [a, b, name] :
         {std::tuple{tall, changed, "tall.flc"}, std::tuple{wide, wide_changed, "wide.flc"}}) {
        File file;
        file.width = a.width;
        file.height = a.height;
        file.frames.push_back({{*flicwriter::color(flicwriter::kColor64, {}, ramp_palette(4), true),
                                flicwriter::byte_run(a)}});
        file.frames.push_back({{*flicwriter::delta_flc(a, b)}});
        file.frames.push_back({{*flicwriter::delta_fli(b, a)}});
        compare(put(file, name), 3);
    }
}

}  // namespace
}  // namespace flictest
