#pragma once
// A headless machine on a scratch directory of animation files, for playing them on the
// virtual clock and reading back every picture shown and when.

#include <string>
#include <vector>

#include "flicwriter/animation.h"
#include "headless_machine.h"
#include "temp_dir.h"

namespace zoetix::testing {

class PlayMachine {
  public:
    explicit PlayMachine(platform::KeyScript script = {}, platform::HeadlessOptions options = {});

    // Writes the file into the directory under a DOS name; returns the host path.
    std::string write(const std::string& name, const flicwriter::File& file);
    std::string write_bytes(const std::string& name, const flicwriter::Bytes& bytes);

    const std::vector<platform::FrameRecord>& frames() const { return backend_->frames(); }
    // The first pixel of each picture shown: the picture number of the fixtures below.
    std::vector<int> shown() const;
    std::vector<std::int64_t> times() const;
    std::int64_t now() const { return backend_->now_ms(); }

    TempDir dir;

  private:
    HeadlessMachine headless_;

  public:
    platform::HeadlessBackend* backend_;
    platform::Platform* machine;
};

// Where frame `index` (from 1) of a written file begins, walking the frame sizes from 128.
std::size_t frame_offset(const flicwriter::Bytes& bytes, int index);

// Whether a picture shown is all colour 0 (what a mode switch leaves).
bool is_black(const platform::FrameRecord& frame);

// n pictures of w x h; picture k (from 1) is filled with colour k, and colour k is set.
std::vector<flicwriter::Picture> numbered_pictures(int n, int width = 320, int height = 200);

// An FLI file of n numbered pictures at `jiffies` per frame.
flicwriter::File fli_file(int n, std::uint32_t jiffies, bool ring = true);
// An FLC file of n numbered pictures at `ms` per frame.
flicwriter::File flc_file(int n, std::uint32_t ms, int width = 320, int height = 200,
                          bool ring = true);

// An FLI (7 jiffies a frame) or FLC (100 ms a frame) file of `frames` pictures numbered
// 10 * file + frame, so that the order of plays shows in what is shown.
flicwriter::File numbered_file(int file, int frames, bool fli);

}  // namespace zoetix::testing
