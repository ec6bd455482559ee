#pragma once
// The keyboard buffer of the PC. A key is its character code and its scan code; an extended
// key (arrows, F1, ...) has character code 0. getch hands such a key out in two reads, 0 and
// then the scan code; the BIOS read takes the whole key at once.

#include <cstdint>
#include <deque>
#include <optional>

namespace platform {

struct Key {
    std::uint8_t ascii = 0;
    std::uint8_t scan = 0;
    bool operator==(const Key&) const = default;
};

// Scan codes of the extended keys the program knows.
namespace scan {
inline constexpr std::uint8_t kF1 = 0x3B;
inline constexpr std::uint8_t kHome = 0x47;
inline constexpr std::uint8_t kUp = 0x48;
inline constexpr std::uint8_t kPgUp = 0x49;
inline constexpr std::uint8_t kLeft = 0x4B;
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kEnd = 0x4F;
inline constexpr std::uint8_t kDown = 0x50;
inline constexpr std::uint8_t kPgDn = 0x51;
inline constexpr std::uint8_t kF11 = 0x85;
}  // namespace scan

inline constexpr Key character(std::uint8_t ascii) {
    return Key{ascii, 0};
}
inline constexpr Key extended(std::uint8_t scan_code) {
    return Key{0, scan_code};
}

class Keyboard {
  public:
    void push(Key k) { keys_.push_back(k); }
    // A key or the second half of an extended key is waiting.
    bool waiting() const { return pending_scan_.has_value() || !keys_.empty(); }
    // conio read: 0 and then the scan code for an extended key. Only when waiting().
    int read_code();
    // BIOS read of a whole key. Only when waiting(). Returns the character code, or the scan
    // code shifted left by 8 for an extended key.
    int read_key();
    void clear() {
        keys_.clear();
        pending_scan_.reset();
    }
    std::size_t size() const { return keys_.size() + (pending_scan_ ? 1 : 0); }

  private:
    std::deque<Key> keys_;
    std::optional<std::uint8_t> pending_scan_;
};

}  // namespace platform
