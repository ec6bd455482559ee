#pragma once
// When a GIF's frames start and how long each lasts, in its 1/100 s, for frames timed in the
// file's own unit: 1/70 s jiffies (FLI) or milliseconds (FLC). A delay of 0 is timed as the
// players time it: one jiffy, the fastest they show frames.
//
// Time is counted in 1/70000 s, which holds a jiffy, a millisecond and 1/100 s exactly.

#include <cstdint>

namespace flicdump {

enum class FileUnit { jiffy, millisecond };

// A frame's time in 1/70000 s, as the players time it.
std::uint64_t file_time(FileUnit unit, std::uint32_t delay);

constexpr std::uint64_t kPerHundredth = 700;

// Every frame of the file as a GIF frame of its own. Each delay is rounded on the running
// total, not on its own, so that after any number of frames the GIF is within 1/200 s of the
// file's timing; delays of 0 and 1 come out where the file is that fast.
class GifDelays {
  public:
    explicit GifDelays(FileUnit unit) : unit_(unit) {}

    // The delay, in 1/100 s, of the next frame, which the file shows for `delay` of its units
    // (flic::Decoder::delay()). May exceed what one GIF frame can hold (65535).
    std::uint64_t next(std::uint32_t delay);

  private:
    FileUnit unit_;
    std::uint64_t elapsed_ = 0;  // the file's time of the frames so far
    std::uint64_t written_ = 0;  // the GIF's, in 1/100 s
};

// The GIF as a browser plays it: browsers show a delay under 2/100 s as 1/10 s, so no delay
// is shorter than that. Each GIF frame starts on a whole 1/100 s and shows the picture that is
// on the screen at that instant; where pictures come faster than one per 2/100 s, those
// between are left out. So every GIF frame is an exact picture of the file, and the whole
// lasts the file's time within 1/100 s (but at least 2/100 s).
//
// It is told of each frame of the file in turn, and whether its picture is new or the one
// before (which it then lengthens). The first picture starts the first GIF frame at 0. After
// each frame, poll() says what to do until it says `none`.
class GifFrameTimes {
  public:
    explicit GifFrameTimes(FileUnit unit) : unit_(unit) {}

    void add(bool new_picture, std::uint32_t delay);

    enum class Action {
        none,
        // The picture last added is the one on the screen when the next GIF frame starts: keep
        // it as the candidate (there is at most one).
        keep_latest,
        // The candidate now starts a GIF frame (the file lasts long enough after that start for
        // a GIF frame of 2/100 s to end within 1/100 s of any end the file can have); `delay`
        // is the length of the GIF frame before it, which it ends.
        commit,
    };
    Action poll(std::uint64_t& delay);

    // At the end of the file: the length of the last GIF frame. A candidate not committed is
    // left out.
    std::uint64_t last_delay() const;

  private:
    FileUnit unit_;
    std::uint64_t elapsed_ = 0;  // the file's time so far, 1/70000 s
    bool started_ = false;
    std::uint64_t shown_ = 0;  // when the GIF frame on the screen started, 1/100 s
    // A picture after the shown GIF frame's has come: the next GIF frame starts at next_
    // (1/100 s) with the picture on the screen then, the candidate once it has come.
    bool changing_ = false;
    std::uint64_t next_ = 0;
    bool candidate_ = false;
    // A picture after the candidate's has come, starting at after_start_ (1/70000 s).
    bool after_ = false;
    std::uint64_t after_start_ = 0;
};

}  // namespace flicdump
