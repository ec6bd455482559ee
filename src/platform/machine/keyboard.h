#pragma once
// The keyboard buffer of the PC. A key is its character code and its scan code; an extended
// key (arrows, F1, ...) has character code 0. getch hands such a key out in two reads, 0 and
// then the scan code; the BIOS read takes the whole key at once.
//
// Keys typed on the keyboard (type()) go into the BIOS's buffer of 15 keys. A slot holds a
// whole key, character and scan code, so an extended key takes one slot like any other; the
// scan code that getch still owes after handing out its 0 has left the buffer (the C library
// holds it) and takes none. A key typed while the buffer is full is dropped, with a short beep
// for the first key dropped of a burst. Keys of a script (push()) are not typed and have no
// bound.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

namespace platform {

struct Key {
    std::uint8_t ascii = 0;
    std::uint8_t scan = 0;
    bool operator==(const Key&) const = default;
};

// Scan codes of the extended keys, as plain keys give them (keyboard_chords.h has the codes
// of the keys held with Shift, Ctrl or Alt).
namespace scan {
inline constexpr std::uint8_t kCtrlAt = 0x03;
inline constexpr std::uint8_t kShiftTab = 0x0F;
inline constexpr std::uint8_t kF1 = 0x3B;
inline constexpr std::uint8_t kHome = 0x47;
inline constexpr std::uint8_t kUp = 0x48;
inline constexpr std::uint8_t kPgUp = 0x49;
inline constexpr std::uint8_t kLeft = 0x4B;
inline constexpr std::uint8_t kCenter = 0x4C;  // keypad 5 without Num Lock
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kEnd = 0x4F;
inline constexpr std::uint8_t kDown = 0x50;
inline constexpr std::uint8_t kPgDn = 0x51;
inline constexpr std::uint8_t kInsert = 0x52;
inline constexpr std::uint8_t kDelete = 0x53;
inline constexpr std::uint8_t kF11 = 0x85;
inline constexpr std::uint8_t kF12 = 0x86;
}  // namespace scan

// Character codes of the control keys the program knows.
namespace ascii {
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kCtrlQ = 17;
inline constexpr std::uint8_t kEsc = 27;
}  // namespace ascii

inline constexpr Key character(std::uint8_t ascii) {
    return Key{ascii, 0};
}
inline constexpr Key extended(std::uint8_t scan_code) {
    return Key{0, scan_code};
}

class Keyboard {
  public:
    static constexpr std::size_t kCapacity = 15;
    // Keys dropped less than this after the last one dropped are of the same burst.
    static constexpr std::int64_t kBurstGapMs = 500;

    // A key typed at now_ms (a monotonic clock): false when the buffer was full and it was
    // dropped.
    bool type(Key k, std::int64_t now_ms);
    // Whether a beep is owed for a key dropped since the last call.
    bool take_beep();
    void push(Key k) { keys_.push_back(k); }
    // A key or the second half of an extended key is waiting.
    bool waiting() const { return pending_scan_.has_value() || !keys_.empty(); }
    // conio read: 0 and then the scan code for an extended key. Only when waiting().
    int read_code();
    // BIOS read of a whole key. Only when waiting(). Returns the character code, or the scan
    // code shifted left by 8 for an extended key.
    int read_key();
    // The last key read, by either read, as read_key gives it; -1 before any.
    int last_read() const { return last_read_; }
    void clear() {
        keys_.clear();
        pending_scan_.reset();
    }
    std::size_t size() const { return keys_.size() + (pending_scan_ ? 1 : 0); }

  private:
    std::deque<Key> keys_;
    std::optional<std::uint8_t> pending_scan_;
    int last_read_ = -1;
    bool dropped_any_ = false;
    std::int64_t last_drop_ms_ = 0;
    bool beep_owed_ = false;
};

}  // namespace platform
