// libFuzzer target: flicmake's whole path from frames to file. Random frames, as the readers
// give them (indexed with their own palettes, or colours; timed or not), made into an FLI or an
// FLC (make_shots, then the smallest encoders of encode_movie) and read back through zoetix's
// decoder (flicmake's FLIC reader, which keeps an FLC's 8-bit colours): the same pictures in
// the same colours for the same times, and the ring frame back to frame 1. A mismatch traps.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "flic/decoder.h"
#include "flic_input.h"
#include "flicwriter/file.h"
#include "flicwriter/movie.h"
#include "frame_colours.h"
#include "fuzz_checks.h"
#include "shots.h"

namespace {

using flicmake::ReadFrame;

using fuzzing::as_shown;
using fuzzing::Bytes;
using fuzzing::check;
using fuzzing::same_colours;
using fuzzing::Shown;

// A component an FLI holds (6 bits widened), or any 8-bit one for an FLC.
std::uint8_t component(Bytes& in, bool fli) {
    const std::uint8_t v = in.next();
    return fli ? flicwriter::widened(v & 63) : v;
}

std::vector<ReadFrame> make_frames(Bytes& in, bool fli) {
    // Small FLC frames, and one FLC in sixteen a few lines of up to 640 pixels, which take the
    // encoders' long-line paths (skips and runs longer than a packet holds) at little cost.
    const bool wide = !fli && in.next() % 16 == 0;
    const int width = fli ? 320 : wide ? 1 + in.next16() % 640 : 1 + in.next() % 40;
    const int height = fli ? 200 : wide ? 1 + in.next() % 4 : 1 + in.next() % 30;
    const std::size_t area = std::size_t(width) * height;
    // An FLI's 64,000 pixels a frame are most of the target's time: up to 3 frames (a whole
    // frame, the changes, the ring), and one FLI in four up to 6, as every FLC may have.
    const int most = !fli || in.next() % 4 == 0 ? 6 : 3;
    const int count = 1 + in.next() % most;
    const std::uint8_t form = in.next();
    const bool timed = form & 1;
    // A few colours for the colour frames, so that they fit one palette now and then.
    std::vector<std::uint8_t> colours(3 * (1 + in.next() % (form & 2 ? 8 : 255)));
    for (auto& c : colours) c = component(in, fli);
    const std::size_t colour_count = colours.size() / 3;
    std::vector<ReadFrame> frames;
    std::vector<std::uint8_t> values(area, 0);  // palette index or colour number of each pixel
    flicwriter::RgbPalette palette{};
    for (int n = 0; n < count; ++n) {
        ReadFrame f;
        f.name = "frame " + std::to_string(n + 1);
        f.width = width;
        f.height = height;
        f.indexed = (form & 4) ? (in.next() & 1) : !(form & 8);
        // Some rectangles of one value, or now and then noise everywhere.
        if (in.next() % 16 == 0) {
            for (auto& v : values) v = in.next();
        } else {
            for (int r = in.next() % 4; r > 0; --r) {
                const int x0 = in.next16() % width, y0 = in.next16() % height;
                const int w = 1 + in.next16() % (width - x0), h = 1 + in.next16() % (height - y0);
                const std::uint8_t v = in.next();
                for (int y = y0; y < y0 + h; ++y) {
                    std::memset(&values[std::size_t(y) * width + x0], v, w);
                }
            }
        }
        for (int k = in.next() % 8; k > 0; --k) {
            palette[in.next() * 3 % 768 + in.next() % 3] = component(in, fli);
        }
        if (f.indexed) {
            f.pixels = values;
            f.palette = palette;
        } else {
            f.pixels.resize(3 * area);
            for (std::size_t i = 0; i < area; ++i) {
                const std::uint8_t* colour = &colours[3 * (values[i] % colour_count)];
                f.pixels[3 * i] = colour[0];
                f.pixels[3 * i + 1] = colour[1];
                f.pixels[3 * i + 2] = colour[2];
            }
        }
        if (timed) {
            // Whole units of the file; now and then more than an FLC frame's delay field holds
            // (an FLI's longer frames are empty frames after it, each of the shortest time).
            std::uint64_t units = 1 + in.next() % 50;
            if (!fli && in.next() % 32 == 0) units = 1 + in.next16() * 3;
            f.time = units * (fli ? flicmake::kTicksPerJiffy : flicmake::kTicksPerMs);
        }
        frames.push_back(std::move(f));
    }
    return frames;
}

// Counted in a bit a colour, kept for the whole run and cleared bit by bit after each count: a
// fresh 2 MB table for every refused input was mostly the kernel's time, mapping it.
std::size_t distinct_colours(const std::vector<ReadFrame>& frames) {
    static std::vector<std::uint64_t> seen((std::size_t{1} << 24) / 64, 0);
    const auto each_colour = [&](auto with) {
        for (const ReadFrame& f : frames) {
            fuzzing::with_colours(f, [&](auto colour) {
                for (std::size_t i = 0; i < std::size_t(f.width) * f.height; ++i) with(colour(i));
            });
        }
    };
    std::size_t count = 0;
    each_colour([&](std::uint32_t c) {
        const std::uint64_t bit = std::uint64_t{1} << (c % 64);
        count += (seen[c / 64] & bit) == 0;
        seen[c / 64] |= bit;
    });
    each_colour([&](std::uint32_t c) { seen[c / 64] = 0; });
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in{data, size};
    // An FLI is 320x200, some 60 times the work of a small FLC: one input in eight.
    const bool fli = in.next() % 8 == 1;
    const std::vector<ReadFrame> frames = make_frames(in, fli);
    bool all_indexed = true;
    for (const ReadFrame& f : frames) all_indexed = all_indexed && f.indexed;

    std::vector<ReadFrame> used = frames;
    flicmake::MakeOptions options;
    options.type = fli ? flicwriter::kFli : flicwriter::kFlc;
    std::vector<std::string> notes;
    std::string problem;
    const auto shots = flicmake::make_shots(used, options, notes, problem);
    if (!shots) {
        // Only frames of colours with more colours than one palette holds are refused.
        check(!all_indexed && distinct_colours(frames) > 256);
        return 0;
    }
    check(notes.empty());  // nothing was fitted or rounded
    check(shots->size() == frames.size());
    const auto file = flicwriter::encode_movie(*shots, options.type, problem);
    check(file.has_value());
    const flicwriter::Bytes bytes = flicwriter::write_file(*file);

    std::vector<ReadFrame> back;
    check(flicmake::read_flic(bytes, "made", back, problem));
    const std::uint64_t unit = fli ? flicmake::kTicksPerJiffy : flicmake::kTicksPerMs;
    const std::uint64_t untimed = (fli ? flicmake::kDefaultJiffies : flicmake::kDefaultMs) * unit;
    const std::vector<Shown> want = as_shown(frames, untimed), got = as_shown(back, untimed);
    check(want.size() == got.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        check(same_colours(*want[i].frame, *got[i].frame));
        check(want[i].time == got[i].time);
    }

    // Played on: the ring frame turns the last frame back into the first.
    flic::MemorySource source(bytes);
    flic::Decoder decoder;
    check(decoder.open(source) == flic::Error::ok);
    const int count = decoder.header().frames;
    std::vector<std::uint8_t> first;
    flic::Palette first_palette{};
    for (int n = 1; n <= count + 1; ++n) {
        check(decoder.next_frame() == flic::Error::ok);
        const std::size_t area = std::size_t(decoder.width()) * decoder.height();
        if (n == 1) {
            first.assign(decoder.pixels(), decoder.pixels() + area);
            first_palette = decoder.palette();
        } else if (n == count + 1) {
            check(std::equal(first.begin(), first.end(), decoder.pixels()));
            check(decoder.palette() == first_palette);
        }
    }
    return 0;
}
