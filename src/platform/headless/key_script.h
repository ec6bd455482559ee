#pragma once
// The keys a headless run types: a list of steps, each one or more keys that arrive together.
// An untimed step arrives when the program next waits (a key read, a delay, a frame wait); a
// timed step arrives a given time after the step before it arrived (or after the start).
// Keys may also come from a stream, read only when the list is used up and the program waits:
// one key for each wait, so that an endless input is never read ahead.

#include <cstdint>
#include <deque>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/keyboard.h"

namespace platform {

struct ScriptStep {
    std::vector<Key> keys;
    std::int64_t after_ms = -1;  // -1: at the next wait
    bool streamed = false;       // read from the stream: one key that ends the wait it comes in
};

class KeyScript {
  public:
    // One step per key.
    KeyScript& key(Key k);
    KeyScript& key(char ch) { return key(character(static_cast<std::uint8_t>(ch))); }
    // One step per character of text.
    KeyScript& type(std::string_view text);
    // Several keys typed at once: all are in the queue together.
    KeyScript& burst(std::vector<Key> keys);
    // A key ms after the step before it arrived.
    KeyScript& after(std::int64_t ms, Key k);
    KeyScript& after(std::int64_t ms, char ch) {
        return after(ms, character(static_cast<std::uint8_t>(ch)));
    }

    // DOS key codes as bytes, one step each: 0 and the next byte make an extended key.
    static KeyScript from_bytes(std::string_view bytes);
    // The same code read from `in` one key at a time, as the keys are needed (see ready()).
    // `in` must outlive the script.
    static KeyScript from_stream(std::istream& in);

    // Whether a step is there to take; when the list is used up, reads the next key of the
    // stream into it (blocking, as a read of standard input does).
    bool ready();
    // No step is left and the stream, if any, has ended.
    bool done() const { return steps_.empty() && stream_ == nullptr; }

    std::deque<ScriptStep>& steps() { return steps_; }
    const std::deque<ScriptStep>& steps() const { return steps_; }

  private:
    std::deque<ScriptStep> steps_;
    std::istream* stream_ = nullptr;  // cleared at its end
};

}  // namespace platform
