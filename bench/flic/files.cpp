/*
 * Builds in memory the animations that the benchmarks decode. Two generators draw lists of
 * pictures, one a smooth scene and one dense random runs, and a shared helper encodes a list with
 * a given chunk mix and names the result. Each list is drawn once per size and then encoded with
 * several mixes, so files of one size differ in encoding and not in content. The random pictures
 * come from a generator seeded by the image size, so repeated runs measure the same bytes.
 */
#include "files.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "flicwriter/animation.h"

namespace flicbench {

namespace {

using flicwriter::Changes;
using flicwriter::Picture;

// A drawn scene: a banded background, a disc and a box moving over it, and a palette whose
// upper half cycles, as in a typical demo animation.
std::vector<Picture> scene(int width, int height, int frames) {
    std::vector<Picture> out;
    for (int i = 0; i < frames; ++i) {
        Picture p;
        p.image = flicwriter::Image(width, height);
        // One full turn over the animation, so the frame after the last would put the disc back
        // where frame 0 has it.
        const double t = 2 * M_PI * i / frames;
        const int cx = static_cast<int>(width / 2 + width / 3 * std::cos(t));
        const int cy = static_cast<int>(height / 2 + height / 3 * std::sin(t));
        const int r = height / 6;
        // The box wraps on its own period: at width 320, frame 45 gives 315 and frame 46 gives 322
        // % 320 = 2. Near the right edge it is cut off, not continued on the left.
        const int bx = (i * 7) % width;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                int v = ((x + y) / 12) % 32;
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r) v = 64 + (x + y) % 8;
                if (x >= bx && x < bx + width / 8 && y >= height / 8 && y < height / 4) v = 128;
                p.image.at(x, y) = static_cast<std::uint8_t>(v);
            }
        }
        for (int e = 0; e < 256; ++e) {
            // Of the indices drawn, only the box's 128 lies in the shifted half; the background
            // uses 0 to 31 and the disc 64 to 71.
            const int shift = e >= 128 ? i : 0;
            p.palette[3 * e] = static_cast<std::uint8_t>((e + shift) % 64);
            p.palette[3 * e + 1] = static_cast<std::uint8_t>((e * 2 + shift) % 64);
            p.palette[3 * e + 2] = static_cast<std::uint8_t>((e * 3) % 64);
        }
        out.push_back(std::move(p));
    }
    return out;
}

// The type also decides the file extension and whether the palette is written as kColor64 or
// kColor256.
struct MixName {
    const char* name;
    Changes changes;
    std::uint16_t type;
};

// Needs at least one picture, since the size in the name comes from the first: 320x200 with kind
// "busy_" and the delta_fli mix gives "busy_320x200_delta_fli.fli".
NamedFile animation(const std::vector<Picture>& pictures, const MixName& mix, const char* kind) {
    const flicwriter::Image& first = pictures.front().image;
    const flicwriter::Mix m{
        mix.type, mix.changes,
        mix.type == flicwriter::kFli ? flicwriter::kColor64 : flicwriter::kColor256, true};
    return {std::string(kind) + std::to_string(first.width) + "x" + std::to_string(first.height) +
                "_" + mix.name + (mix.type == flicwriter::kFli ? ".fli" : ".flc"),
            flicwriter::write_file(flicwriter::make_animation(pictures, m, 5))};
}

// Every line runs of 1 to 6 pixels of random colours.
flicwriter::Image busy_image(int width, int height, std::mt19937& random) {
    flicwriter::Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width;) {
            const int run = 1 + static_cast<int>(random() % 6);
            const auto v = static_cast<std::uint8_t>(random());
            // The inner loop advances x for the outer one, and the second test cuts the last run
            // at the right edge.
            for (int i = 0; i < run && x < width; ++i, ++x) image.at(x, y) = v;
        }
    }
    return image;
}

// `image` with segments of 1 to 8 pixels, 1 to 12 apart, changed on every line: half of them
// one colour, half of them random pixels, so that both repeat and literal packets come.
flicwriter::Image busy_change(flicwriter::Image image, std::mt19937& random) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 1 + static_cast<int>(random() % 12); x < image.width;) {
            const int length = 1 + static_cast<int>(random() % 8);
            const bool one_colour = random() % 2 == 0;
            const auto colour = static_cast<std::uint8_t>(random());
            for (int i = 0; i < length && x < image.width; ++i, ++x) {
                const std::uint8_t old = image.at(x, y);
                std::uint8_t v = one_colour ? colour : static_cast<std::uint8_t>(random());
                // Makes sure that every pixel of a segment really differs from the frame before;
                // 255 wraps to 0. A pixel that already had the segment's colour therefore breaks
                // the run.
                if (v == old) v = static_cast<std::uint8_t>(old + 1);
                image.at(x, y) = v;
            }
            x += 1 + static_cast<int>(random() % 12);
        }
    }
    return image;
}

// Needs at least one frame. Each later frame is made from the one before it, with the same random
// stream, so the frames must be built in order.
std::vector<Picture> busy(int width, int height, int frames) {
    std::mt19937 random(static_cast<std::uint32_t>(width * 7919 + height));
    std::vector<Picture> out(frames);
    for (int e = 0; e < 256; ++e) {
        out[0].palette[3 * e] = static_cast<std::uint8_t>(e % 64);
        out[0].palette[3 * e + 1] = static_cast<std::uint8_t>((e / 4) % 64);
        out[0].palette[3 * e + 2] = static_cast<std::uint8_t>((63 - e) & 63);
    }
    out[0].image = busy_image(width, height, random);
    for (int i = 1; i < frames; ++i) {
        out[i].palette = out[0].palette;
        out[i].image = busy_change(out[i - 1].image, random);
    }
    return out;
}

}  // namespace

std::vector<NamedFile> scene_files() {
    std::vector<NamedFile> out;
    const MixName mixes[] = {{"byte_run", Changes::byte_run, flicwriter::kFlc},
                             {"fli_copy", Changes::fli_copy, flicwriter::kFlc},
                             {"delta_fli", Changes::delta_fli, flicwriter::kFli},
                             {"delta_flc", Changes::delta_flc, flicwriter::kFlc}};
    for (auto [w, h] : {std::pair{320, 200}, std::pair{640, 480}}) {
        const auto pictures = scene(w, h, 48);
        for (const MixName& mix : mixes) out.push_back(animation(pictures, mix, ""));
    }
    return out;
}

std::vector<NamedFile> busy_files() {
    std::vector<NamedFile> out;
    const MixName mixes[] = {{"byte_run", Changes::byte_run, flicwriter::kFlc},
                             {"delta_flc", Changes::delta_flc, flicwriter::kFlc},
                             {"delta_fli", Changes::delta_fli, flicwriter::kFli}};
    for (auto [w, h] : {std::pair{320, 200}, std::pair{640, 480}}) {
        const auto pictures = busy(w, h, 24);
        for (const MixName& mix : mixes) out.push_back(animation(pictures, mix, "busy_"));
    }
    // Index 1 is the delta_flc entry, so this line depends on the order of the table above.
    out.push_back(animation(busy(1024, 768, 16), mixes[1], "busy_"));
    return out;
}

std::vector<NamedFile> all_files() {
    std::vector<NamedFile> out;
    const std::filesystem::path a = std::filesystem::path(ZOETIX_SAMPLES_DIR) / "a.fli";
    if (std::filesystem::is_regular_file(a)) {
        std::ifstream in(a, std::ios::binary);
        out.push_back({"a.fli", {std::istreambuf_iterator<char>(in), {}}});
    }
    for (auto& f : scene_files()) out.push_back(std::move(f));
    for (auto& f : busy_files()) out.push_back(std::move(f));
    return out;
}

}  // namespace flicbench
