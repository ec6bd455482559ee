// libFuzzer target: flicmake's whole path from frames to file. Random frames, as the readers
// give them (indexed with their own palettes, or colours; timed or not), made into an FLI or an
// FLC (make_shots, then the smallest encoders of encode_movie) and read back through zoetix's
// decoder (flicmake's FLIC reader, which keeps an FLC's 8-bit colours): the same pictures in
// the same colours for the same times, and the ring frame back to frame 1. A mismatch traps.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// Up to three rectangles of one value each, where the input puts them.
void paint_rectangles(Bytes& in, std::vector<std::uint8_t>& values, int width, int height) {
    for (int r = in.next() % 4; r > 0; --r) {
        const int x0 = in.next16() % width, y0 = in.next16() % height;
        const int w = 1 + in.next16() % (width - x0), h = 1 + in.next16() % (height - y0);
        const std::uint8_t v = in.next();
        for (int y = y0; y < y0 + h; ++y) {
            std::memset(&values[std::size_t(y) * width + x0], v, w);
        }
    }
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
            paint_rectangles(in, values, width, height);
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

// --fit, one input in sixteen: frames of several sizes and 8-bit colours made into an FLI,
// and the shots checked against a model of what flicmake(1) says --fit does. No file is made
// (the encoders are the other inputs' work), so such an input costs about as little as an FLC.

// The 6-bit colour nearest an 8-bit component, widened back: of the 6-bit values about v / 4,
// the nearest, the lower on a tie.
std::uint8_t nearest(std::uint8_t v) {
    int best = -1;
    for (int six = std::max(0, v / 4 - 1); six <= std::min(63, v / 4 + 1); ++six) {
        const int w = flicwriter::widened(static_cast<std::uint8_t>(six));
        if (best < 0 || std::abs(w - v) < std::abs(best - v)) best = w;
    }
    return static_cast<std::uint8_t>(best);
}

bool exact(std::uint32_t rgb) {
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint8_t c = (rgb >> shift) & 0xFF;
        if (nearest(c) != c) return false;
    }
    return true;
}

std::uint32_t nearest_colour(std::uint32_t rgb) {
    return std::uint32_t(nearest(rgb >> 16)) << 16 | nearest((rgb >> 8) & 0xFF) << 8 |
           nearest(rgb & 0xFF);
}

std::string hex(std::uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", unsigned(rgb));
    return text;
}

std::string size_of(const ReadFrame& f) {
    return std::to_string(f.width) + "x" + std::to_string(f.height);
}

const std::string kSixBits =
    ", which an FLI's 6 bits a component cannot hold (--fit takes the "
    "nearest)";

// The border's palette entry of an indexed frame: black, else the nearest black.
int border_entry(const ReadFrame& f) {
    int best = 0;
    long best_distance = -1;
    for (int i = 0; i < 256; ++i) {
        long d = 0;
        for (int c = 0; c < 3; ++c) d += long(f.palette[3 * i + c]) * f.palette[3 * i + c];
        if (best_distance < 0 || d < best_distance) best = i, best_distance = d;
    }
    return best;
}

void check_fit(Bytes& in) {
    const bool whole = in.next() % 8 == 0;  // 320x200 already: its 8-bit colours refused
    const int width = whole ? 320 : 1 + in.next16() % 400;
    const int height = whole ? 200 : 1 + in.next16() % 260;
    const std::uint8_t form = in.next();
    const bool eight_bit = form & 1;  // 8-bit components, else 6-bit ones widened
    const bool mixed = form & 2;      // colour frames among indexed ones, else all indexed
    const bool no_black = form & 4;   // every palette entry other than black
    const int count = 1 + in.next() % 3;
    std::vector<ReadFrame> frames;
    for (int n = 0; n < count; ++n) {
        ReadFrame f;
        f.name = "frame " + std::to_string(n + 1);
        f.width = width;
        f.height = height;
        f.indexed = !mixed || (in.next() & 1);
        const std::size_t area = std::size_t(width) * height;
        std::vector<std::uint8_t> values(area, in.next());
        // Now and then every value, so that colour frames of palettes a little apart have more
        // colours than a palette holds.
        if (in.next() % 8 == 0) {
            const std::uint8_t step = in.next() | 1;
            for (std::size_t i = 0; i < area; ++i) values[i] = static_cast<std::uint8_t>(i * step);
        }
        paint_rectangles(in, values, width, height);
        for (int i = 0; i < 768; ++i) f.palette[i] = no_black ? 4 | (i * 37) : 0;
        for (int k = in.next() % 8; k > 0; --k) {
            const std::uint8_t v = in.next();
            f.palette[in.next() * 3 % 768 + in.next() % 3] =
                eight_bit ? v : flicwriter::widened(v & 63);
        }
        if (no_black) {
            for (int i = 0; i < 256; ++i) f.palette[3 * i] |= 4;
        }
        if (f.indexed) {
            f.pixels = values;
        } else {
            f.pixels.resize(3 * area);
            for (std::size_t i = 0; i < area; ++i) {
                std::memcpy(&f.pixels[3 * i], &f.palette[3 * values[i]], 3);
            }
        }
        frames.push_back(std::move(f));
    }
    // Now and then a frame of another size among them.
    if (count > 1 && in.next() % 4 == 0) {
        ReadFrame& f = frames[1 + in.next() % (count - 1)];
        f.width += 1 + in.next() % 8;
        f.pixels.resize(std::size_t(f.width) * f.height * (f.indexed ? 1 : 3));
    }
    bool all_indexed = true;
    for (const ReadFrame& f : frames) all_indexed = all_indexed && f.indexed;

    flicmake::MakeOptions options;
    options.type = flicwriter::kFli;
    std::vector<std::string> notes;
    std::string problem;
    std::vector<ReadFrame> used = frames;
    const ReadFrame& first = frames.front();
    for (const ReadFrame& f : frames) {
        if (f.width != first.width || f.height != first.height) {
            // Refused with or without --fit.
            for (bool fit : {false, true}) {
                options.fit = fit;
                used = frames;
                check(!flicmake::make_shots(used, options, notes, problem));
                check(problem == f.name + " is " + size_of(f) + ", and " + first.name + " " +
                                     size_of(first) + ": frames must be of one size");
            }
            return;
        }
    }

    // Without --fit: the size, else the first colour 6 bits cannot hold.
    const auto without = flicmake::make_shots(used, options, notes, problem);
    if (!whole) {
        check(!without);
        check(problem == first.name + " is " + size_of(first) +
                             ": an FLI is 320x200 (--fit centres and cuts the frames to it)");
    } else {
        std::string refusal;
        for (const ReadFrame& f : frames) {
            if (!refusal.empty()) break;
            if (all_indexed) {
                for (int i = 0; i < 256 && refusal.empty(); ++i) {
                    const std::uint32_t c = fuzzing::packed(&f.palette[3 * i]);
                    if (!exact(c))
                        refusal =
                            f.name + ": colour " + std::to_string(i) + " is " + hex(c) + kSixBits;
                }
                continue;
            }
            fuzzing::with_colours(f, [&](auto colour) {
                for (std::size_t i = 0; i < std::size_t(f.width) * f.height; ++i) {
                    if (exact(colour(i))) continue;
                    refusal = f.name + ", pixel (" + std::to_string(i % f.width) + ", " +
                              std::to_string(i / f.width) + "): colour " + hex(colour(i)) +
                              kSixBits;
                    return;
                }
            });
        }
        if (!refusal.empty()) {
            check(!without);
            check(problem == refusal);
        } else {
            check(without || problem.rfind("the frames have ", 0) == 0);
        }
    }

    // With --fit: each frame centred and cut, black around (an indexed frame's black entry, or
    // the nearest black), each colour the nearest 6-bit one.
    options.fit = true;
    used = frames;
    notes.clear();
    problem.clear();
    const auto shots = flicmake::make_shots(used, options, notes, problem);
    // Where a pixel (x, y) of 320x200 comes from: its frame's (x - dx, y - dy), when inside.
    const int dx = width >= 320 ? -((width - 320) / 2) : (320 - width) / 2;
    const int dy = height >= 200 ? -((height - 200) / 2) : (200 - height) / 2;
    std::vector<std::string> want_notes;
    if (!whole) {
        const bool larger = width > 320 || height > 200, smaller = width < 320 || height < 200;
        want_notes.push_back("frames of " + size_of(first) + " " +
                             (larger && smaller ? "centred and cut"
                              : larger          ? "cut"
                                                : "centred") +
                             " to 320x200 (--fit)");
    }
    const bool bordered = width < 320 || height < 200;
    int grey_borders = 0;
    for (const ReadFrame& f : frames) {
        grey_borders +=
            bordered && f.indexed && fuzzing::packed(&f.palette[3 * border_entry(f)]) != 0;
    }
    if (grey_borders > 0) {
        want_notes.push_back(
            "the border of " + std::to_string(grey_borders) +
            (grey_borders == 1 ? " frame in its palette's" : " frames in their palettes'") +
            " colour nearest black, none being black (--fit)");
    }
    // The colours as read in the fitted frames (before they move to 6 bits), one run at a time.
    std::vector<std::uint32_t> read;
    int moved = 0;
    std::vector<std::vector<std::uint32_t>> want(frames.size());
    for (std::size_t n = 0; n < frames.size(); ++n) {
        const ReadFrame& f = frames[n];
        std::vector<std::uint32_t>& picture = want[n];
        picture.assign(std::size_t(320) * 200, 0);
        fuzzing::with_colours(f, [&](auto colour) {
            const std::uint32_t border =
                f.indexed ? fuzzing::packed(&f.palette[3 * border_entry(f)]) : 0;
            std::uint32_t last = 0xFFFFFFFF;
            for (int y = 0; y < 200; ++y) {
                for (int x = 0; x < 320; ++x) {
                    const int sx = x - dx, sy = y - dy;
                    const bool inside = sx >= 0 && sx < width && sy >= 0 && sy < height;
                    const std::uint32_t c = inside ? colour(std::size_t(sy) * width + sx) : border;
                    if (c != last) read.push_back(c), last = c;
                    picture[std::size_t(y) * 320 + x] = nearest_colour(c);
                }
            }
        });
        if (all_indexed) {
            for (int i = 0; i < 256; ++i) moved += !exact(fuzzing::packed(&f.palette[3 * i]));
        }
    }
    std::sort(read.begin(), read.end());
    read.erase(std::unique(read.begin(), read.end()), read.end());
    std::vector<std::uint32_t> after;
    for (std::uint32_t c : read) {
        if (!all_indexed) moved += !exact(c);
        after.push_back(nearest_colour(c));
    }
    std::sort(after.begin(), after.end());
    after.erase(std::unique(after.begin(), after.end()), after.end());
    if (!all_indexed && after.size() > 256) {
        check(!shots);
        check(problem == "the frames have " + std::to_string(after.size()) +
                             " colours in all, and a FLIC has 256 at most" +
                             (moved > 0 ? " (counted after --fit)" : ""));
        return;
    }
    check(shots.has_value());
    if (moved > 0) {
        want_notes.push_back(std::to_string(moved) +
                             (all_indexed ? " palette entries moved" : " colours moved") +
                             " to their nearest 6-bit colour (--fit)");
    }
    check(notes == want_notes);
    check(shots->size() == frames.size());
    for (std::size_t n = 0; n < frames.size(); ++n) {
        const flicwriter::Shot& shot = (*shots)[n];
        check(shot.image.width == 320 && shot.image.height == 200);
        check(shot.image.pixels.size() == std::size_t(320) * 200);
        std::array<std::uint32_t, 256> palette;
        for (int i = 0; i < 256; ++i) palette[i] = fuzzing::packed(&shot.palette[3 * i]);
        for (std::size_t i = 0; i < want[n].size(); ++i) {
            check(palette[shot.image.pixels[i]] == want[n][i]);
        }
        if (all_indexed) {
            // Indices kept, and the border in the entry chosen.
            const ReadFrame& f = frames[n];
            const int border = border_entry(f);
            for (int y = 0; y < 200; ++y) {
                for (int x = 0; x < 320; ++x) {
                    const int sx = x - dx, sy = y - dy;
                    const bool inside = sx >= 0 && sx < width && sy >= 0 && sy < height;
                    check(shot.image.pixels[std::size_t(y) * 320 + x] ==
                          (inside ? f.pixels[std::size_t(sy) * width + sx] : border));
                }
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in{data, size};
    // An FLI is 320x200, some 60 times the work of a small FLC: one input in eight.
    const std::uint8_t kind = in.next();
    if (kind % 16 == 3) {
        check_fit(in);
        return 0;
    }
    const bool fli = kind % 8 == 1;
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
