/*
 * Provides the machine and the animation files that the playback tests share. PlayMachine ties a
 * scratch directory to a headless machine and turns its record of frames into short lists of
 * picture numbers and times. The functions after it build files in which a pixel's colour tells
 * which picture it belongs to, and find or check parts of the results.
 */
#include "play_machine.h"

#include <algorithm>

#include "flicwriter/file.h"

namespace zoetix::testing {

// Members are set up in the order the class declares them: dir, then headless_, which needs its
// path, then the two pointers into headless_. Changing that order would use members before they
// exist.
PlayMachine::PlayMachine(platform::KeyScript script, platform::HeadlessOptions options)
    : headless_(dir.path(), std::move(script), options),
      backend_(&headless_.backend()),
      machine(&headless_.machine()) {}

std::string PlayMachine::write(const std::string& name, const flicwriter::File& file) {
    return write_bytes(name, flicwriter::write_file(file));
}

std::string PlayMachine::write_bytes(const std::string& name, const flicwriter::Bytes& bytes) {
    std::string path = dir.file(name);
    flicwriter::save(bytes, path.c_str());
    return path;
}

std::vector<int> PlayMachine::shown() const {
    std::vector<int> first;
    // A record without pixels gives -1, which no pixel value can equal.
    for (const auto& f : frames()) first.push_back(f.pixels.empty() ? -1 : f.pixels[0]);
    return first;
}

std::vector<std::int64_t> PlayMachine::times() const {
    std::vector<std::int64_t> t;
    for (const auto& f : frames()) t.push_back(f.time_ms);
    return t;
}

// Each frame starts with its own size in four bytes, low byte first, so frame 2 lies at 128 plus
// the size of frame 1. The frames before the wanted one must be complete, as nothing here checks
// the length.
std::size_t frame_offset(const flicwriter::Bytes& bytes, int index) {
    std::size_t offset = 128;
    for (int i = 1; i < index; ++i) {
        offset += bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                  static_cast<std::size_t>(bytes[offset + 3]) << 24;
    }
    return offset;
}

bool is_black(const platform::FrameRecord& frame) {
    for (std::uint8_t p : frame.pixels) {
        if (p != 0) return false;
    }
    return true;
}

// Keep n at 255 or less, since k has to fit in a byte. The red level wraps at 64 to stay in the
// VGA range, so picture 71 gets red 7.
std::vector<flicwriter::Picture> numbered_pictures(int n, int width, int height) {
    std::vector<flicwriter::Picture> pictures;
    for (int k = 1; k <= n; ++k) {
        flicwriter::Picture p;
        p.image = flicwriter::Image(width, height, static_cast<std::uint8_t>(k));
        p.palette[3 * k] = static_cast<std::uint8_t>(k % 64);
        p.palette[3 * k + 1] = 63;
        pictures.push_back(std::move(p));
    }
    return pictures;
}

flicwriter::File fli_file(int n, std::uint32_t jiffies, bool ring) {
    flicwriter::Mix mix;
    mix.type = flicwriter::kFli;
    mix.changes = flicwriter::Changes::delta_fli;
    mix.palette_chunk = flicwriter::kColor64;
    mix.ring = ring;
    return flicwriter::make_animation(numbered_pictures(n), mix, jiffies);
}

flicwriter::File flc_file(int n, std::uint32_t ms, int width, int height, bool ring) {
    flicwriter::Mix mix;
    mix.ring = ring;
    return flicwriter::make_animation(numbered_pictures(n, width, height), mix, ms);
}

// Frame 2 of file 3 is filled with 32, and callers get the file back by dividing by 10. That takes
// fewer than ten frames, and numbers that fit in a byte.
flicwriter::File numbered_file(int file, int frames, bool fli) {
    auto pictures = numbered_pictures(frames);
    for (auto& p : pictures) {
        // The cast makes a separate value before the fill starts, so overwriting pixel 0 doesn't
        // change what is written.
        std::fill(p.image.pixels.begin(), p.image.pixels.end(),
                  static_cast<std::uint8_t>(10 * file + p.image.pixels[0]));
    }
    flicwriter::Mix mix;
    if (fli) {
        mix.type = flicwriter::kFli;
        mix.changes = flicwriter::Changes::delta_fli;
        mix.palette_chunk = flicwriter::kColor64;
    }
    return flicwriter::make_animation(pictures, mix, fli ? 7 : 100);
}

}  // namespace zoetix::testing
