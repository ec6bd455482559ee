/*
 * Turns frames as read into the shots of a FLIC, in three steps run by make_shots: sizes, then
 * pixels and palettes, then times. If every frame is indexed, each keeps its own palette; one RGB
 * frame among them sends all through colour_shots, which builds a single shared palette. Each step
 * either finishes or sets `problem` and returns false, and the first failure ends the work, by
 * which time frames may already have been changed or emptied. The FLI limits, 320x200 and 6 bits a
 * component, are met by changing frames only under --fit.
 */
#include "shots.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "colour_index.h"

namespace flicmake {

namespace {

using flicwriter::kFli;
using flicwriter::RgbPalette;
using flicwriter::Shot;

std::string hex_colour(const std::uint8_t* rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
    return text;
}

std::string size_text(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// The 6-bit colour nearest each 8-bit component, widened back to 8 bits.
const std::array<std::uint8_t, 256>& nearest_six_bit() {
    // Built once, on first use. The strict comparison leaves a tie with the lower 6-bit value.
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> t{};
        for (int v = 0; v < 256; ++v) {
            int best = 0;
            for (int six = 0; six < 64; ++six) {
                if (std::abs(flicwriter::widened(six) - v) <
                    std::abs(flicwriter::widened(best) - v)) {
                    best = six;
                }
            }
            t[v] = flicwriter::widened(static_cast<std::uint8_t>(best));
        }
        return t;
    }();
    return table;
}

// Packs a colour as 0xRRGGBB, so a key is at most 0xFFFFFF.
std::uint32_t colour_key(const std::uint8_t* rgb) {
    return std::uint32_t(rgb[0]) << 16 | rgb[1] << 8 | rgb[2];
}

bool exact_colour(const std::uint8_t* rgb) {
    return flicwriter::six_bit_exact(rgb[0]) && flicwriter::six_bit_exact(rgb[1]) &&
           flicwriter::six_bit_exact(rgb[2]);
}

// The palette entry a border around an indexed frame is drawn in: the first that is black,
// else the one nearest black (the palette is kept as read, as indexed frames' palettes are).
int darkest_entry(const RgbPalette& palette) {
    // Distance is the sum of the squared components. The start value is one more than white's
    // 195075, so even an all-white palette picks entry 0; the loop stops at the first exact black.
    int best = 0, best_distance = 3 * 255 * 255 + 1;
    for (int i = 0; i < 256 && best_distance > 0; ++i) {
        int distance = 0;
        for (int c = 0; c < 3; ++c) distance += palette[3 * i + c] * palette[3 * i + c];
        if (distance < best_distance) best = i, best_distance = distance;
    }
    return best;
}

// An FLI's 320x200: the frame centred on it, cut where it is larger, black around. False when
// an indexed frame's border is not black, its palette having no black entry.
bool fit_size(ReadFrame& frame) {
    const int bytes = frame.indexed ? 1 : 3;
    const int border = frame.indexed ? darkest_entry(frame.palette) : 0;
    const bool has_border = frame.width < 320 || frame.height < 200;
    // Only an indexed frame can lack black; RGB borders are filled with zero bytes.
    const bool black = !frame.indexed || colour_key(&frame.palette[3 * border]) == 0;
    std::vector<std::uint8_t> fitted(std::size_t(320) * 200 * bytes,
                                     static_cast<std::uint8_t>(border));
    // Negative when the frame is larger, which cuts both sides alike: a width of 640 gives dx =
    // -160 and shows source columns 160 to 479, while a width of 100 gives dx = 110 and fills
    // columns 110 to 209.
    const int dx = (320 - frame.width) / 2, dy = (200 - frame.height) / 2;
    for (int y = 0; y < 200; ++y) {
        const int sy = y - dy;
        // Rows and columns outside the source keep the border value the buffer was filled with.
        if (sy < 0 || sy >= frame.height) continue;
        for (int x = 0; x < 320; ++x) {
            const int sx = x - dx;
            if (sx < 0 || sx >= frame.width) continue;
            for (int b = 0; b < bytes; ++b) {
                fitted[(std::size_t(y) * 320 + x) * bytes + b] =
                    frame.pixels[(std::size_t(sy) * frame.width + sx) * bytes + b];
            }
        }
    }
    frame.pixels = std::move(fitted);
    frame.width = 320;
    frame.height = 200;
    return black || !has_border;
}

// The sizes must agree even with --fit, which changes all frames alike and does not make unequal
// ones equal.
bool fit_sizes(std::vector<ReadFrame>& frames, const MakeOptions& options,
               std::vector<std::string>& notes, std::string& problem) {
    const ReadFrame& first = frames.front();
    for (const ReadFrame& f : frames) {
        if (f.width != first.width || f.height != first.height) {
            problem = f.name + " is " + size_text(f.width, f.height) + ", and " + first.name + " " +
                      size_text(first.width, first.height) + ": frames must be of one size";
            return false;
        }
    }
    if (options.type != kFli || (first.width == 320 && first.height == 200)) return true;
    if (!options.fit) {
        problem = first.name + " is " + size_text(first.width, first.height) +
                  ": an FLI is 320x200 (--fit centres and cuts the frames to it)";
        return false;
    }
    // Worked out, with the note, before any frame is fitted: `first` refers to frames[0], which
    // fit_size turns into 320x200. A frame of 400x100 is both larger and smaller, and so "centred
    // and cut".
    const bool larger = first.width > 320 || first.height > 200;
    const bool smaller = first.width < 320 || first.height < 200;
    notes.push_back("frames of " + size_text(first.width, first.height) + " " +
                    (larger && smaller ? "centred and cut"
                     : larger          ? "cut"
                                       : "centred") +
                    " to 320x200 (--fit)");
    int not_black = 0;
    for (ReadFrame& f : frames) not_black += fit_size(f) ? 0 : 1;
    if (not_black > 0) {
        notes.push_back(
            "the border of " + std::to_string(not_black) +
            (not_black == 1 ? " frame in its palette's" : " frames in their palettes'") +
            " colour nearest black, none being black (--fit)");
    }
    return true;
}

// Converts ticks to jiffies for an FLI and to milliseconds otherwise. `rounded` is only ever set,
// never cleared, so one flag gathers the answer over all frames.
std::uint32_t in_file_units(std::uint64_t ticks, std::uint16_t type, bool& rounded) {
    const std::uint64_t unit = type == kFli ? kTicksPerJiffy : kTicksPerMs;
    rounded = rounded || ticks % unit != 0;
    // Half a unit is added to round to the nearest: 2800 ticks (4/100 s) become 3300 / 1000 = 3
    // jiffies, and 7000 ticks are exactly 7 jiffies or 100 ms.
    const std::uint64_t units = (ticks + unit / 2) / unit;
    // A time that is not zero never becomes zero: 400 ticks would round to 0 jiffies and are
    // raised to 1. The upper bound keeps the cast to 32 bits from wrapping.
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::max<std::uint64_t>(units, ticks != 0), 0xFFFFFFFF));
}

// Indexed frames keep their indices and palettes.
bool indexed_shots(std::vector<ReadFrame>& frames, const MakeOptions& options,
                   std::vector<std::string>& notes, std::string& problem,
                   std::vector<Shot>& shots) {
    // Counts entries frame by frame, so a palette repeated in ten frames counts ten times;
    // colour_shots counts distinct colours instead.
    int moved = 0;
    for (ReadFrame& f : frames) {
        if (options.type == kFli) {
            // All 256 entries are tested, whether or not a pixel uses them, so an unused colour
            // can also stop an FLI made without --fit.
            for (int i = 0; i < 256; ++i) {
                std::uint8_t* entry = &f.palette[3 * i];
                if (exact_colour(entry)) continue;
                if (!options.fit) {
                    problem = f.name + ": colour " + std::to_string(i) + " is " +
                              hex_colour(entry) +
                              ", which an FLI's 6 bits a component cannot hold (--fit takes the "
                              "nearest)";
                    return false;
                }
                for (int c = 0; c < 3; ++c) entry[c] = nearest_six_bit()[entry[c]];
                ++moved;
            }
        }
        Shot shot;
        shot.image.width = f.width;
        shot.image.height = f.height;
        shot.image.pixels = std::move(f.pixels);
        shot.palette = f.palette;
        shots.push_back(std::move(shot));
    }
    if (moved > 0) {
        notes.push_back(std::to_string(moved) +
                        " palette entries moved to their nearest 6-bit colour (--fit)");
    }
    return true;
}

// RGB frames (and indexed ones among them, by their colours) share one palette.
bool colour_shots(std::vector<ReadFrame>& frames, const MakeOptions& options,
                  std::vector<std::string>& notes, std::string& problem, std::vector<Shot>& shots) {
    ColourIndex index_of;
    RgbPalette palette{};
    ColourIndex moved;  // the colours --fit moved, counted once each
    // The colour read at the pixel before and its index: most pixels are in runs of one
    // colour, which is checked, fitted and looked up once.
    std::uint32_t last_read = 0xFFFFFFFF;  // no colour
    int last_index = 0;
    for (ReadFrame& f : frames) {
        const std::size_t area = std::size_t(f.width) * f.height;
        Shot shot;
        shot.image.width = f.width;
        shot.image.height = f.height;
        shot.image.pixels.resize(area);
        for (std::size_t i = 0; i < area; ++i) {
            const std::uint8_t* from = f.indexed ? &f.palette[3 * f.pixels[i]] : &f.pixels[3 * i];
            const std::uint32_t read = colour_key(from);
            // Compares the colour as read, before fitting, so that a run of a colour needing a
            // move also skips the work.
            if (read != last_read) {
                last_read = read;
                std::uint8_t rgb[3] = {from[0], from[1], from[2]};
                if (options.type == kFli && !exact_colour(rgb)) {
                    if (!options.fit) {
                        problem = f.name + ", pixel (" + std::to_string(i % f.width) + ", " +
                                  std::to_string(i / f.width) + "): colour " + hex_colour(rgb) +
                                  ", which an FLI's 6 bits a component cannot hold (--fit takes "
                                  "the nearest)";
                        return false;
                    }
                    // Keyed by the colour as read: two colours that move to the same 6-bit one
                    // count as two moved but take one palette entry.
                    moved.add(read);
                    for (std::uint8_t& c : rgb) c = nearest_six_bit()[c];
                }
                const ColourIndex::Found found = index_of.add(colour_key(rgb));
                // Past 256 colours the scan goes on without writing to the palette, so that the
                // message below can give the full count.
                if (found.added && found.index < 256) {
                    palette[3 * found.index] = rgb[0];
                    palette[3 * found.index + 1] = rgb[1];
                    palette[3 * found.index + 2] = rgb[2];
                }
                last_index = found.index;
            }
            // An index over 255 is cut to its low byte here, but then the count below exceeds 256
            // and the shots are not used.
            shot.image.pixels[i] = static_cast<std::uint8_t>(last_index);
        }
        f.pixels = {};
        shots.push_back(std::move(shot));
    }
    if (index_of.size() > 256) {
        problem = "the frames have " + std::to_string(index_of.size()) +
                  " colours in all, and a FLIC has 256 at most";
        if (moved.size() > 0) problem += " (counted after --fit)";
        return false;
    }
    // Done last because later frames can still add colours; a copy taken as each shot was made
    // would lack them.
    for (Shot& s : shots) s.palette = palette;
    if (moved.size() > 0) {
        notes.push_back(std::to_string(moved.size()) +
                        " colours moved to their nearest 6-bit colour (--fit)");
    }
    return true;
}

}  // namespace

std::optional<std::vector<Shot>> make_shots(std::vector<ReadFrame>& frames,
                                            const MakeOptions& options,
                                            std::vector<std::string>& notes, std::string& problem) {
    if (frames.empty()) {
        problem = "no frames";
        return std::nullopt;
    }
    if (!fit_sizes(frames, options, notes, problem)) return std::nullopt;
    std::vector<std::uint64_t> times;
    for (const ReadFrame& f : frames) {
        times.push_back(f.time.value_or(0));
    }
    // The first frame decides for all: if it has a time, a later frame without one counts as 0.
    const bool timed = frames.front().time.has_value();
    bool all_indexed = true;
    for (const ReadFrame& f : frames) all_indexed = all_indexed && f.indexed;
    std::vector<Shot> shots;
    // Both functions take the same parameters, so the choice is made on the function itself.
    if (!(all_indexed ? indexed_shots : colour_shots)(frames, options, notes, problem, shots)) {
        return std::nullopt;
    }
    const std::uint32_t fallback = options.type == kFli ? kDefaultJiffies : kDefaultMs;
    bool rounded = false;
    for (std::size_t i = 0; i < shots.size(); ++i) {
        // A time in the options overrides the frames' own, which are then not converted, so no
        // rounding note appears. The fallback is already in the file's unit.
        shots[i].time = options.time ? *options.time
                        : timed      ? in_file_units(times[i], options.type, rounded)
                                     : fallback;
    }
    if (rounded) {
        notes.push_back(std::string("frame times rounded to whole ") +
                        (options.type == kFli ? "jiffies (1/70 s)" : "milliseconds"));
    }
    return shots;
}

}  // namespace flicmake
