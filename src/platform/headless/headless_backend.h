#pragma once
// A machine with nothing shown: keys from a script, a virtual clock that waits advance at
// once, and a record of what the speaker and the VGA did, for tests and scripted runs.

#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/key_script.h"

namespace platform {

// Thrown when the program waits for a key and the script has none left, or when it has
// waited on a key for longer than the idle limit with the script used up.
struct ScriptEnded {};

struct ToneRecord {
    unsigned hz;
    std::int64_t start_ms;
    std::int64_t end_ms;  // -1 while still sounding
    std::int64_t duration_ms() const { return end_ms - start_ms; }
};

// One picture shown in mode 0x13: when, and (if kept) the pixels and palette.
struct FrameRecord {
    std::int64_t time_ms;
    std::vector<std::uint8_t> pixels;   // 320 x 200, empty unless frames are kept
    std::vector<std::uint8_t> palette;  // 768 six-bit values, empty unless frames are kept
};

struct HeadlessOptions {
    bool graphics_available = true;  // whether mode 0x13 takes
    bool record = true;              // a record of every picture shown and tone sounded
    bool keep_frames = true;         // in that record, a copy of every picture's pixels
    std::int64_t idle_limit_ms = 10 * 60 * 1000;
    // How long showing a new mode 0x13 picture takes: a display slower than the animation.
    std::int64_t picture_cost_ms = 0;
};

class HeadlessBackend : public Backend {
  public:
    explicit HeadlessBackend(KeyScript script, HeadlessOptions options = {});

    void open(Platform& machine) override;
    void close() override {}
    std::int64_t now_ms() override { return now_; }
    void wait(std::int64_t deadline_ms, bool until_key) override;
    void poll() override;
    void tone(unsigned hz) override;

    const std::vector<ToneRecord>& tones() const { return tones_; }
    const std::vector<FrameRecord>& frames() const { return frames_; }
    // How many times the program waited (and so would have shown the screen).
    std::int64_t presents() const { return presents_; }
    bool script_done() const { return script_.done(); }

  private:
    void present();
    void deliver_front();
    std::int64_t due_of_front() const;

    KeyScript script_;
    HeadlessOptions options_;
    Platform* machine_ = nullptr;
    std::int64_t now_ = 0;
    std::int64_t last_delivery_ = 0;
    std::vector<ToneRecord> tones_;
    std::vector<FrameRecord> frames_;
    std::uint64_t shown_version_ = 0;
    std::int64_t presents_ = 0;
};

// The headless display of a scripted run (zoetix --display=headless): keys read from `keys` as
// the program waits for them, and no record kept, so that a run of any length, or with an
// endless input, takes the same memory. `keys` must outlive the backend.
std::unique_ptr<HeadlessBackend> make_scripted_run(std::istream& keys);

}  // namespace platform
