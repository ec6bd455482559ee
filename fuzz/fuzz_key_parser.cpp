// libFuzzer target: the terminal's key parser on any bytes, in any split into reads. A wrong
// answer traps, as a crash does:
// - it never holds more than its longest sequence;
// - every key it gives is one the PC keyboard can give;
// - it gives the same keys, replies and signals whatever the split of the bytes into reads
//   (but for a read that leaves an ESC held alone: that is the Esc key, by design, and such
//   a read takes the next byte too here);
// - at the Esc time-out it holds nothing but what can still be a kitty graphics reply while
//   replies are expected, and nothing at all once they are not.
//
// Input: a byte of settings (bit 0: replies expected; bit 1: the signal characters switched
// off), a byte that seeds the split, then the terminal's bytes.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/terminal/key_parser.h"

namespace {

using platform::Key;
using platform::KeyParser;
using platform::TerminalReply;
using platform::TerminalSignal;

void require(bool holds) {
    if (!holds) __builtin_trap();
}

// The codes with character 0 the PC keyboard gives (the BIOS's extended keys): Alt with the
// typewriter keys, the function keys in their four forms, the grey keys and the keypad with
// Ctrl and Alt.
bool pc_extended_code(std::uint8_t scan) {
    struct Range {
        std::uint8_t first, last;
    };
    static constexpr Range kCodes[] = {
        {0x01, 0x01},  // Alt-Esc
        {0x03, 0x03},  // Ctrl-@
        {0x0E, 0x1C},  // Alt-Backspace, Shift-Tab, Alt-Q to Alt-], Alt-Enter
        {0x1E, 0x29},  // Alt-A to Alt-`
        {0x2B, 0x35},  // Alt-\ to Alt-/
        {0x37, 0x37},  // Alt with the keypad's *
        {0x3B, 0x44},  // F1 to F10
        {0x47, 0x53},  // the grey keys and the keypad
        {0x54, 0x71},  // Shift, Ctrl and Alt with F1 to F10
        {0x72, 0x99},  // Ctrl-PrtSc, Ctrl and Alt with the grey keys, Alt-1 to Alt-=, F11, F12
        {0x9B, 0x9B},  // Alt-Left
        {0x9D, 0x9D},  // Alt-Right
        {0x9F, 0xA6},  // Alt-End to Alt-Tab and Alt with the keypad's Enter
    };
    for (const Range& r : kCodes) {
        if (scan >= r.first && scan <= r.last) return true;
    }
    return false;
}

// A character (any byte but 0: Alt and the keypad type any of them), or an extended key.
bool pc_key(const Key& k) {
    if (k.scan == 0) return k.ascii != 0;
    return k.ascii == 0 && pc_extended_code(k.scan);
}

bool printable(unsigned char c) {
    return c >= 0x20 && c <= 0x7E;
}

// Bytes that can still grow into a kitty graphics reply: ESC _ G, control data of letters,
// digits, '=' and ',', then ';' and a printable message, and perhaps the ESC of its ST.
bool reply_on_its_way(std::string_view s) {
    if (s.size() < 3 || s.substr(0, 3) != "\x1b_G") return false;
    if (s.size() >= KeyParser::kLongestSequence) return false;
    std::size_t i = 3;
    auto data = [](unsigned char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
               c == '=' || c == ',';
    };
    while (i < s.size() && data(static_cast<unsigned char>(s[i]))) ++i;
    if (i < s.size() && s[i] == ';') {
        ++i;
        while (i < s.size() && printable(static_cast<unsigned char>(s[i]))) ++i;
    }
    if (i + 1 == s.size() && s[i] == '\x1b') ++i;
    return i == s.size();
}

struct Parsed {
    std::vector<Key> keys;
    std::vector<TerminalReply> replies;
    std::vector<TerminalSignal> signals;

    void take(const KeyParser::Output& out) {
        keys.insert(keys.end(), out.keys.begin(), out.keys.end());
        replies.insert(replies.end(), out.replies.begin(), out.replies.end());
        signals.insert(signals.end(), out.signals.begin(), out.signals.end());
    }
};

bool same(const Parsed& a, const Parsed& b) {
    if (a.keys != b.keys || a.signals != b.signals || a.replies.size() != b.replies.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.replies.size(); ++i) {
        const TerminalReply& x = a.replies[i];
        const TerminalReply& y = b.replies[i];
        if (x.kind != y.kind || x.params != y.params || x.text != y.text) return false;
    }
    return true;
}

KeyParser make_parser(std::uint8_t settings) {
    KeyParser p;
    p.set_expecting_replies((settings & 1) != 0);
    if ((settings & 2) != 0) p.set_signal_characters({-1, -1, -1});
    return p;
}

// Feeds input in reads whose lengths come from seed; then the time-out.
Parsed parse(std::uint8_t settings, std::uint8_t seed, std::string_view input) {
    KeyParser p = make_parser(settings);
    Parsed parsed;
    std::uint32_t state = seed * 2654435761u + 1;
    std::size_t at = 0;
    while (at < input.size()) {
        std::size_t length = input.size() - at;
        if (seed != 0) {
            state = state * 1103515245u + 12345u;
            length = std::min<std::size_t>(length, 1 + (state >> 16) % 24);
        }
        // A read that would leave its last byte, an ESC, held alone takes the next byte too.
        KeyParser trial = p;
        KeyParser::Output out;
        for (;;) {
            trial = p;
            out = {};
            trial.feed(input.data() + at, length, out);
            const bool esc_alone = input[at + length - 1] == '\x1b' && trial.held_size() == 1;
            if (!esc_alone || at + length == input.size()) break;
            ++length;
        }
        p = trial;
        parsed.take(out);
        at += length;
        require(p.held_size() <= KeyParser::kLongestSequence);
    }
    KeyParser::Output out;
    p.flush(out);
    parsed.take(out);
    // What is still held after the time-out is a reply on its way, and only while replies
    // are expected; once they are not, the next time-out gives it all as keys.
    const std::string_view held = input.substr(input.size() - p.held_size());
    require(!p.pending() || (p.expecting_replies() && reply_on_its_way(held)));
    p.set_expecting_replies(false);
    KeyParser::Output rest;
    p.flush(rest);
    require(!p.pending());
    for (const Key& k : parsed.keys) require(pc_key(k));
    for (const Key& k : rest.keys) require(pc_key(k));
    return parsed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data + 2), size - 2);
    const Parsed whole = parse(data[0], 0, input);
    const Parsed split = parse(data[0], data[1] == 0 ? 1 : data[1], input);
    require(same(whole, split));
    return 0;
}
