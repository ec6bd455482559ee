#include "platform/terminal/key_parser.h"

#include <cstdint>

#include "platform/cp437.h"

namespace platform {

namespace {

constexpr char kEsc = 0x1B;
constexpr std::size_t kLongestReply = 4096;

// What parse_csi and parse_ss3 return for a sequence that is no key and no reply.
constexpr std::size_t kNoKey = static_cast<std::size_t>(-1);

constexpr std::uint8_t kInsert = 0x52;
constexpr std::uint8_t kDelete = 0x53;
constexpr std::uint8_t kShiftTab = 0x0F;
constexpr std::uint8_t kCtrlAt = 0x03;

std::uint8_t function_key(int n) {  // F1..F12
    return n <= 10 ? static_cast<std::uint8_t>(scan::kF1 + n - 1)
                   : static_cast<std::uint8_t>(scan::kF11 + n - 11);
}

// "ESC [ n ~" of VT220 and xterm (and rxvt's ^ $ @ for modified keys).
std::uint8_t tilde_key(int n) {
    switch (n) {
        case 1:
        case 7:
            return scan::kHome;
        case 2:
            return kInsert;
        case 3:
            return kDelete;
        case 4:
        case 8:
            return scan::kEnd;
        case 5:
            return scan::kPgUp;
        case 6:
            return scan::kPgDn;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return function_key(n - 10);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return function_key(n - 11);
        case 23:
        case 24:
            return function_key(n - 12);
        default:
            return 0;
    }
}

// The final letter of a cursor or keypad key, as CSI and SS3 send it.
std::uint8_t letter_key(char c) {
    switch (c) {
        case 'A':
            return scan::kUp;
        case 'B':
            return scan::kDown;
        case 'C':
            return scan::kRight;
        case 'D':
            return scan::kLeft;
        case 'H':
            return scan::kHome;
        case 'F':
            return scan::kEnd;
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
            return function_key(c - 'P' + 1);
        default:
            return 0;
    }
}

Key byte_key(unsigned char b) {
    switch (b) {
        case '\r':
        case '\n':
            return character(13);
        case 0x7F:
            return character(8);
        case 0x00:
            return extended(kCtrlAt);
        default:
            return character(b);
    }
}

std::vector<int> numbers(const std::string& params) {
    std::vector<int> v;
    int n = -1;
    for (char c : params) {
        if (c >= '0' && c <= '9') {
            n = (n < 0 ? 0 : n * 10) + (c - '0');
            if (n > 100000) n = 100000;
        } else if (c == ';' || c == ':') {
            v.push_back(n);
            n = -1;
        }
    }
    v.push_back(n);
    return v;
}

}  // namespace

void KeyParser::feed(const char* data, std::size_t size, Output& out) {
    held_.append(data, size);
    while (!held_.empty()) {
        std::size_t used = parse_one(out, false);
        if (used == 0) break;
        held_.erase(0, used);
    }
}

void KeyParser::flush(Output& out) {
    while (!held_.empty()) {
        std::size_t used = parse_one(out, true);
        if (used == 0) break;  // a reply string still on its way
        held_.erase(0, used);
    }
}

std::size_t KeyParser::parse_one(Output& out, bool final) {
    const auto b = static_cast<unsigned char>(held_[0]);
    if (b != kEsc) {
        if (b >= 0x80) return parse_utf8(out, final);
        out.keys.push_back(byte_key(b));
        return 1;
    }
    if (held_.size() < 2) {
        if (!final) return 0;
        out.keys.push_back(character(27));
        return 1;
    }
    const auto next = static_cast<unsigned char>(held_[1]);
    if (next == '_' && expecting_replies_) return parse_string(out);
    if (next == '[' || next == 'O') {
        const std::size_t used = next == '[' ? parse_csi(out, final) : parse_ss3(out);
        if (used == 0 && !final) return 0;
        if (used != 0 && used != kNoKey) return used;
    }
    // The PC has no Meta key, and Esc typed just before another key arrives with it in one
    // read; so an Esc that begins no whole sequence is the Esc key, and the bytes after it
    // are parsed as typed.
    out.keys.push_back(character(27));
    return 1;
}

std::size_t KeyParser::parse_csi(Output& out, bool final) {
    // The Linux console's F1-F5: ESC [ [ A..E.
    if (held_.size() >= 3 && held_[2] == '[') {
        if (held_.size() < 4) return 0;
        char c = held_[3];
        if (c < 'A' || c > 'E') return 4;  // a key of no use here: dropped whole
        out.keys.push_back(extended(function_key(c - 'A' + 1)));
        return 4;
    }
    std::size_t i = 2;
    std::string params;
    while (i < held_.size()) {
        auto c = static_cast<unsigned char>(held_[i]);
        if (c >= 0x30 && c <= 0x3F) {
            params += static_cast<char>(c);
        } else if (c < 0x20 || c > 0x7E) {
            return kNoKey;  // broken off by another byte
        } else if (c >= 0x40) {
            break;
        }
        ++i;
    }
    if (i >= held_.size()) {
        // rxvt ends a shifted key with '$', which is no final byte elsewhere.
        if (!final) return 0;
        if (held_.back() != '$') return kNoKey;
        i = held_.size() - 1;
    }
    const char fin = held_[i];
    const std::size_t used = i + 1;
    // Answers to queries, however late they come, are not taken for typed keys.
    if (!params.empty() && (params[0] == '?' || params[0] == '>')) {
        if (params[0] == '?' && fin == 'c') {
            out.replies.push_back(
                {TerminalReply::Kind::device_attributes, numbers(params.substr(1)), {}});
        }
        return used;
    }
    const std::vector<int> n = numbers(params);
    std::uint8_t key = 0;
    if (fin == '~' || fin == '$' || fin == '^' || fin == '@') {
        key = tilde_key(n[0]);
    } else if (fin == 't' && n.size() >= 3 && n[0] == 6) {
        out.replies.push_back({TerminalReply::Kind::cell_size, {n[1], n[2]}, {}});
        return used;
    } else if (fin == 'Z') {
        key = kShiftTab;
    } else {
        key = letter_key(fin);
    }
    // A whole sequence of a key the PC keyboard does not have (F13, Menu, ...) is dropped:
    // taken as Esc, it would end the program.
    if (key != 0) out.keys.push_back(extended(key));
    return used;
}

std::size_t KeyParser::parse_ss3(Output& out) {
    std::size_t i = 2;
    while (i < held_.size() && ((held_[i] >= '0' && held_[i] <= '9') || held_[i] == ';')) ++i;
    if (i >= held_.size()) return 0;
    const char fin = held_[i];
    if (fin == 'M') {
        out.keys.push_back(character(13));  // keypad Enter in application mode
    } else if (std::uint8_t key = letter_key(fin)) {
        out.keys.push_back(extended(key));
    }
    return i + 1;
}

std::size_t KeyParser::parse_string(Output& out) {
    // APC or DCS, ended by ST (ESC \) or BEL.
    for (std::size_t i = 2; i < held_.size(); ++i) {
        std::size_t end = 0;
        if (held_[i] == '\a') end = i + 1;
        if (held_[i] == kEsc && i + 1 < held_.size() && held_[i + 1] == '\\') end = i + 2;
        if (end == 0) continue;
        if (held_[1] == '_' && held_[2] == 'G') {
            out.replies.push_back(
                {TerminalReply::Kind::kitty_graphics, {}, held_.substr(3, i - 3)});
        }
        return end;
    }
    // A reply is short; a string that runs on and on is no reply and is dropped.
    return held_.size() > kLongestReply ? held_.size() : 0;
}

std::size_t KeyParser::parse_utf8(Output& out, bool final) {
    const auto b = static_cast<unsigned char>(held_[0]);
    std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (length == 1 || b >= 0xF8) return 1;  // not a lead byte
    if (held_.size() < length) {
        for (std::size_t i = 1; i < held_.size(); ++i) {
            if ((static_cast<unsigned char>(held_[i]) & 0xC0) != 0x80) return i;
        }
        return final ? held_.size() : 0;
    }
    char32_t cp = b & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(held_[i]);
        if ((c & 0xC0) != 0x80) return i;  // broken: dropped
        cp = (cp << 6) | (c & 0x3F);
    }
    const int byte = unicode_to_cp437(cp);
    if (byte >= 0) out.keys.push_back(character(static_cast<std::uint8_t>(byte)));
    return length;
}

}  // namespace platform
