/*
 * Turns a list of timed pictures with palettes into a FLIC file. The shots are checked first, as
 * the later steps rely on a non-empty list and equal sizes. Their times then become a header
 * speed, delay fields and empty frames. Frame 1 carries a whole picture and its palette; each
 * later frame holds the changes from the shot before, and the ring frame those from the last shot
 * back to the first.
 */
#include "flicwriter/movie.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>

#include "flicwriter/smallest.h"

namespace flicwriter {

namespace {

using Wanted = std::array<bool, 256>;

bool same_entry(const RgbPalette& a, const RgbPalette& b, int i) {
    return a[3 * i] == b[3 * i] && a[3 * i + 1] == b[3 * i + 1] && a[3 * i + 2] == b[3 * i + 2];
}

// COLOR_64 (FLI) or COLOR_256 (FLC) setting the wanted entries: a packet for each run of
// them, as a packet costs 2 bytes and an entry carried along 3.
std::optional<Chunk> palette_chunk(std::uint16_t type, const RgbPalette& palette,
                                   const Wanted& wanted) {
    // The type here is the file's, not a chunk's; it picks both the component width and the chunk
    // type.
    const bool six = type == kFli;
    ByteWriter out;
    out.u16(0);
    int packets = 0;
    int index = 0;
    while (index < 256) {
        int next = index;
        while (next < 256 && !wanted[next]) ++next;
        if (next == 256) break;
        int count = 0;
        while (next + count < 256 && wanted[next + count]) ++count;
        // A byte cannot hold 256, so a full palette has the count 0.
        out.u8(next - index).u8(count == 256 ? 0 : count);
        for (int k = 0; k < 3 * count; ++k) {
            const std::uint8_t v = palette[3 * next + k];
            // Dropping the low two bits loses nothing for an FLI, as check has refused components
            // that 6 bits cannot hold.
            out.u8(six ? v >> 2 : v);
        }
        index = next + count;
        ++packets;
    }
    if (packets == 0) return std::nullopt;
    out.patch_u16(0, static_cast<unsigned>(packets));
    return Chunk{six ? kColor64 : kColor256, std::move(out).data()};
}

std::optional<Chunk> palette_change(std::uint16_t type, const RgbPalette& before,
                                    const RgbPalette& after) {
    Wanted wanted;
    for (int i = 0; i < 256; ++i) wanted[i] = !same_entry(before, after, i);
    return palette_chunk(type, after, wanted);
}

// Frame 1 sets every colour that is not black, and every colour any frame shows: a player
// draws frame 1 over the screen's own palette, not a black one.
Wanted first_palette_entries(const std::vector<Shot>& shots) {
    // An entry that is black in the first palette and stays black is never a change later on, so a
    // frame that shows it depends on frame 1 having set it.
    Wanted wanted{};
    const std::vector<std::uint8_t>* before = nullptr;
    for (const Shot& shot : shots) {
        const std::vector<std::uint8_t>& pixels = shot.image.pixels;
        const std::size_t area = pixels.size();
        std::size_t i = 0;
        // The first shot has nothing to compare with and is read in full by the loop below.
        if (before != nullptr && before->size() == area) {
            // A pixel that the frame before had too is marked already: only the blocks of 8
            // pixels that changed are looked at.
            for (; i + 8 <= area; i += 8) {
                if (std::memcmp(pixels.data() + i, before->data() + i, 8) == 0) continue;
                for (std::size_t k = i; k < i + 8; ++k) wanted[pixels[k]] = true;
            }
        }
        // Also takes the pixels left after the last block of 8: with 20 pixels, these are 16 to
        // 19.
        for (; i < area; ++i) wanted[pixels[i]] = true;
        before = &pixels;
    }
    const RgbPalette& first = shots.front().palette;
    for (int i = 0; i < 256; ++i) {
        // Entries marked by the pixels stay marked even when they are black.
        wanted[i] =
            wanted[i] || first[3 * i] != 0 || first[3 * i + 1] != 0 || first[3 * i + 2] != 0;
    }
    return wanted;
}

std::string frame_name(std::size_t i) {
    return "frame " + std::to_string(i + 1);
}

// Puts the first obstacle found into problem and returns false; problem is left as it was on
// success.
bool check(const std::vector<Shot>& shots, std::uint16_t type, std::string& problem) {
    // Must come first, since front() needs at least one shot.
    if (shots.empty()) {
        problem = "no frames";
        return false;
    }
    const Image& first = shots.front().image;
    if (first.width < 1 || first.height < 1 || first.width > 0xFFFF || first.height > 0xFFFF) {
        problem = frame_name(0) + " is " + std::to_string(first.width) + "x" +
                  std::to_string(first.height) + ": a FLIC is 1x1 to 65535x65535";
        return false;
    }
    if (type == kFli && (first.width != 320 || first.height != 200)) {
        problem = frame_name(0) + " is " + std::to_string(first.width) + "x" +
                  std::to_string(first.height) + ": an FLI is 320x200";
        return false;
    }
    // Starts at frame 1 again, whose size matches itself, because its palette needs the check too.
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const Image& image = shots[i].image;
        if (image.width != first.width || image.height != first.height) {
            problem = frame_name(i) + " is " + std::to_string(image.width) + "x" +
                      std::to_string(image.height) + ", frame 1 " + std::to_string(first.width) +
                      "x" + std::to_string(first.height);
            return false;
        }
        if (type != kFli) continue;
        for (int c = 0; c < 256 * 3; ++c) {
            if (!six_bit_exact(shots[i].palette[c])) {
                // Three components make a colour, so component 10 is reported as colour 3. Colours
                // count from 0, frames from 1.
                problem = frame_name(i) + ": colour " + std::to_string(c / 3) +
                          " has a component (" + std::to_string(shots[i].palette[c]) +
                          ") that 6 bits cannot hold";
                return false;
            }
        }
    }
    return true;
}

// How a frame's time is written: the header speed, and for each frame its delay field and how
// many empty frames follow it.
struct Timing {
    std::uint32_t speed = 0;
    struct Hold {
        std::uint16_t delay = 0;
        std::vector<std::uint16_t> empties;  // the delay field of each empty frame after it
    };
    std::vector<Hold> holds;
};

// Gives every shot as many frames of one common length as its time needs, since these frames have
// no delay of their own. Times of 100 and 150 give a speed of 50 and 2 and 3 frames, so 1 and 2
// empty ones.
Timing fli_timing(const std::vector<Shot>& shots) {
    Timing t;
    std::uint32_t unit = 0;
    // Starting from 0 works because gcd(0, t) is t; a shot with time 0 leaves the unit as it is.
    for (const Shot& s : shots) unit = std::gcd(unit, s.time);
    // The FLI header has 16 bits for the speed.
    t.speed = std::min<std::uint32_t>(unit, 0xFFFF);
    for (const Shot& s : shots) {
        Timing::Hold hold;
        // Every shot gets at least one frame, even with time 0, and a speed of 0, when all times
        // are 0, must not be divided by.
        const std::uint32_t frames =
            t.speed == 0 ? 1 : std::max<std::uint32_t>(1, s.time / t.speed);
        hold.empties.assign(frames - 1, 0);
        t.holds.push_back(std::move(hold));
    }
    return t;
}

// Makes the most frequent time the header speed, so that most often the delay field can stay 0,
// and splits times too long for 16 bits over empty frames.
Timing flc_timing(const std::vector<Shot>& shots) {
    Timing t;
    std::map<std::uint32_t, std::size_t> counts;
    for (const Shot& s : shots) ++counts[s.time];
    std::size_t most = 0;
    for (const auto& [time, count] : counts) {
        // The map runs from short to long times and only a higher count wins, so a tie goes to the
        // shortest.
        if (count > most) {
            most = count;
            t.speed = time;
        }
    }
    // A delay field of 0 means the header's speed, so a time of its own is never 0.
    const auto field = [&](std::uint32_t time) {
        return static_cast<std::uint16_t>(time == t.speed ? 0 : std::max<std::uint32_t>(time, 1));
    };
    for (const Shot& s : shots) {
        Timing::Hold hold;
        std::uint32_t left = s.time;
        hold.delay = field(std::min<std::uint32_t>(left, 0xFFFF));
        // A time of 140000 becomes a delay of 65535 and empty frames of 65535 and 8930. As the
        // loop stops at 65535 or less, the rest is never 0.
        if (left > 0xFFFF) {
            left -= 0xFFFF;
            for (; left > 0xFFFF; left -= 0xFFFF) hold.empties.push_back(0xFFFF);
            hold.empties.push_back(field(left));
        }
        t.holds.push_back(std::move(hold));
    }
    return t;
}

}  // namespace

std::optional<File> encode_movie(const std::vector<Shot>& shots, std::uint16_t type,
                                 std::string& problem) {
    if (!check(shots, type, problem)) return std::nullopt;
    const Timing timing = type == kFli ? fli_timing(shots) : flc_timing(shots);
    std::size_t frames = 0;
    // One frame for the picture and one for each empty frame after it; the ring frame is not
    // counted.
    for (const Timing::Hold& h : timing.holds) frames += 1 + h.empties.size();
    if (frames > 0xFFFF) {
        problem = std::to_string(frames) + " frames, more than a FLIC header counts (65535)";
        if (type == kFli) problem += ", with each frame's time in frames of the shortest time";
        return std::nullopt;
    }

    File file;
    file.type = type;
    file.width = static_cast<std::uint16_t>(shots.front().image.width);
    file.height = static_cast<std::uint16_t>(shots.front().image.height);
    file.speed = timing.speed;
    file.frames.reserve(frames);
    SmallestEncoder encoder;
    // Adds a shot's frame and then its empty frames, which have no chunks and so leave the picture
    // standing while time passes.
    const auto add = [&](Frame frame, const Timing::Hold& hold) {
        frame.delay = hold.delay;
        file.frames.push_back(std::move(frame));
        for (std::uint16_t delay : hold.empties) {
            Frame empty;
            empty.delay = delay;
            file.frames.push_back(std::move(empty));
        }
    };
    // The frame may end up without chunks when nothing changed; it is still added, as it carries
    // the time.
    const auto change = [&](const Shot& before, const Shot& after) {
        Frame frame;
        if (auto c = palette_change(type, before.palette, after.palette)) {
            frame.chunks.push_back(std::move(*c));
        }
        if (auto c = encoder.change(before.image, after.image, type)) {
            frame.chunks.push_back(std::move(*c));
        }
        return frame;
    };

    Frame first;
    if (auto c = palette_chunk(type, shots.front().palette, first_palette_entries(shots))) {
        first.chunks.push_back(std::move(*c));
    }
    // Frame 1 cannot build on an earlier picture, so its image is sent whole.
    first.chunks.push_back(encoder.whole(shots.front().image));
    add(std::move(first), timing.holds.front());
    for (std::size_t i = 1; i < shots.size(); ++i) {
        add(change(shots[i - 1], shots[i]), timing.holds[i]);
    }
    // Leads from the last picture back to the first, so that a loop can go on at the second frame
    // without drawing frame 1 again.
    file.ring = change(shots.back(), shots.front());
    // The ring frame stands in for frame 1 and takes its delay. Any empty frames of the first shot
    // start at the second frame, so they are played again after it.
    file.ring->delay = timing.holds.front().delay;
    return file;
}

}  // namespace flicwriter
