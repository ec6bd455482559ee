#include "platform/terminal/key_parser.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>

#include "platform/machine/cp437.h"
#include "platform/machine/keyboard_chords.h"

namespace platform {

namespace {

constexpr char kEsc = 0x1B;
constexpr char kBel = 0x07;

// What parse_csi and parse_ss3 return for bytes that are no whole sequence.
constexpr std::size_t kNoKey = static_cast<std::size_t>(-1);

// The terminals' modifier parameter: 1 + a bit each for Shift, Alt and Ctrl (xterm and the
// kitty protocol alike). The other bits (Super, Hyper, Meta, the locks) have no PC key and
// are left out, as the PC's keyboard leaves out a key it has not.
Modifiers modifiers(int parameter) {
    const int bits = parameter > 1 ? parameter - 1 : 0;
    return {(bits & 1) != 0, (bits & 4) != 0, (bits & 2) != 0};
}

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
            return scan::kInsert;
        case 3:
            return scan::kDelete;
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
        case 'E':
            return scan::kCenter;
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

// rxvt's cursor keys with Shift (ESC [ a..d) and Ctrl (ESC O a..d).
std::uint8_t rxvt_arrow(char c) {
    return c >= 'a' && c <= 'd' ? letter_key(static_cast<char>(c - 'a' + 'A')) : 0;
}

// The kitty protocol's numbers for the keypad (its keys are told from the others).
constexpr int kKeypadFirst = 57399;  // KP_0
constexpr int kKeypadLast = 57427;   // KP_BEGIN
constexpr const char* kKeypadCharacters = "0123456789./*-+\r=,";
constexpr std::uint8_t kKeypadCursorKeys[] = {
    scan::kLeft, scan::kRight, scan::kUp,     scan::kDown,   scan::kPgUp,  scan::kPgDn,
    scan::kHome, scan::kEnd,   scan::kInsert, scan::kDelete, scan::kCenter};

Key byte_key(unsigned char b) {
    switch (b) {
        case '\r':
        case '\n':
            return character(13);
        case 0x7F:
            return character(8);
        case 0x00:
            return extended(scan::kCtrlAt);
        default:
            return character(b);
    }
}

bool printable(unsigned char b) {
    return b >= 0x20 && b <= 0x7E;
}

// The parameters of a CSI sequence: fields split by ';', each of sub-fields split by ':'.
// A field left empty is -1.
using Fields = std::vector<std::vector<int>>;

Fields fields_of(std::string_view params) {
    Fields f(1, std::vector<int>(1, -1));
    for (char c : params) {
        int& n = f.back().back();
        if (c >= '0' && c <= '9') {
            n = (n < 0 ? 0 : n * 10) + (c - '0');
            if (n > 100000) n = 100000;
        } else if (c == ';') {
            f.emplace_back(1, -1);
        } else if (c == ':') {
            f.back().push_back(-1);
        }
    }
    return f;
}

int field(const Fields& f, std::size_t i, std::size_t sub = 0, int otherwise = -1) {
    if (i >= f.size() || sub >= f[i].size() || f[i][sub] < 0) return otherwise;
    return f[i][sub];
}

std::vector<int> flat(const Fields& f) {
    std::vector<int> v;
    for (const auto& field : f) v.insert(v.end(), field.begin(), field.end());
    return v;
}

void add(KeyParser::Output& out, std::optional<Key> k) {
    if (k) out.keys.push_back(*k);
}

}  // namespace

void KeyParser::feed(const char* data, std::size_t size, Output& out) {
    held_.append(data, size);
    parse_held(out, false);
    // An ESC left alone at the end of a read did not come at once with what comes next.
    lone_esc_ = held_.size() == 1 && held_[0] == kEsc;
}

void KeyParser::flush(Output& out) {
    parse_held(out, true);
    skipping_ = Skip::none;
    lone_esc_ = false;
}

void KeyParser::parse_held(Output& out, bool final) {
    const std::string_view all = held_;
    std::size_t p = 0;
    while (p < all.size()) {
        if (skipping_ != Skip::none) {
            p += skip(all.substr(p));
            continue;
        }
        const std::size_t used = parse_one(all.substr(p), p == 0 && lone_esc_, out, final);
        if (used == 0) break;
        p += used;
    }
    held_.erase(0, p);
}

std::size_t KeyParser::parse_one(std::string_view s, bool lone_esc, Output& out, bool final) {
    const auto b = static_cast<unsigned char>(s[0]);
    if (b != kEsc) {
        if (b >= 0x80) return parse_utf8(s, out, final);
        out.keys.push_back(byte_key(b));
        return 1;
    }
    if (s.size() < 2) {
        if (!final) return 0;
        out.keys.push_back(character(27));
        return 1;
    }
    const auto next = static_cast<unsigned char>(s[1]);
    if (next == '_' && expecting_replies_) {
        const std::size_t used = parse_reply_string(s, out, final);
        if (used != kNoKey) return used;
    }
    if (next == '[' || next == 'O') {
        const std::size_t used = next == '[' ? parse_csi(s, out, final) : parse_ss3(s, out);
        if (used == 0 && !final) return 0;
        if (used != 0 && used != kNoKey) return used;
    }
    // The terminal sends Alt and a key as ESC and the key's byte in one write; an Esc typed
    // on its own comes alone, or before a byte that is no character.
    if (!lone_esc && printable(next)) {
        add(out, character_chord(static_cast<char>(next), Modifiers{false, false, true}));
        return 2;
    }
    out.keys.push_back(character(27));
    return 1;
}

std::size_t KeyParser::parse_csi(std::string_view s, Output& out, bool final) {
    // The Linux console's F1-F5: ESC [ [ A..E.
    if (s.size() >= 3 && s[2] == '[') {
        if (s.size() < 4) return 0;
        const char c = s[3];
        if (c < 'A' || c > 'E') return 4;  // a key of no use here: dropped whole
        out.keys.push_back(extended(function_key(c - 'A' + 1)));
        return 4;
    }
    std::size_t i = 2;
    const std::size_t end = std::min(s.size(), kLongestSequence);
    for (; i < end; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c > 0x7E) return kNoKey;  // broken off by another byte
        if (c >= 0x40) break;
    }
    if (i == kLongestSequence) {
        skipping_ = Skip::csi;  // no key is this long: dropped, up to its end
        return i;
    }
    if (i >= s.size()) {
        // rxvt ends a shifted key with '$', which is no final byte elsewhere.
        if (!final) return 0;
        if (s.back() != '$') return kNoKey;
        i = s.size() - 1;
    }
    const char fin = s[i];
    const std::size_t used = i + 1;
    std::string_view params = s.substr(2, i - 2);
    // Answers to queries, however late they come, are not taken for typed keys.
    if (!params.empty() && params[0] >= '<' && params[0] <= '?') {
        const Fields f = fields_of(params.substr(1));
        if (params[0] == '?' && fin == 'c') {
            out.replies.push_back({TerminalReply::Kind::device_attributes, flat(f), {}});
        } else if (params[0] == '?' && fin == 'u') {
            out.replies.push_back({TerminalReply::Kind::kitty_keyboard, {field(f, 0, 0, 0)}, {}});
        } else if (params[0] == '?' && fin == 'S' && field(f, 0) == 2) {
            out.replies.push_back(
                {TerminalReply::Kind::sixel_geometry, {field(f, 1), field(f, 2), field(f, 3)}, {}});
        }
        return used;
    }
    const Fields f = fields_of(params);
    const int first = field(f, 0);
    Modifiers m = modifiers(field(f, 1));
    std::uint8_t key = 0;
    switch (fin) {
        case 'u':
            report(first, field(f, 1), field(f, 1, 1), out);
            return used;
        case 't':
            if (first == 6 && f.size() >= 3) {
                out.replies.push_back(
                    {TerminalReply::Kind::cell_size, {field(f, 1), field(f, 2)}, {}});
            }
            return used;
        case '~':
            if (first == 27 && f.size() >= 3) {  // xterm's modifyOtherKeys
                report(field(f, 2), field(f, 1), -1, out);
                return used;
            }
            key = tilde_key(first);
            break;
        case '$':
        case '^':
        case '@':
            key = tilde_key(first);
            m.shift = fin != '^';
            m.ctrl = fin != '$';
            break;
        case 'Z':
            key = scan::kShiftTab;
            m.shift = false;
            break;
        default:
            key = letter_key(fin);
            if (key == 0 && (key = rxvt_arrow(fin)) != 0) m.shift = true;
            break;
    }
    // A whole sequence of a key the PC keyboard does not have (F13, Menu, ...) is dropped:
    // taken as Esc, it would end the program.
    if (key != 0) add(out, extended_chord(key, m));
    return used;
}

std::size_t KeyParser::parse_ss3(std::string_view s, Output& out) {
    std::size_t i = 2;
    int last = -1;  // an old xterm's modifier stands before the final letter
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) {
        if (s[i] == ';') {
            last = -1;
        } else {
            last = (last < 0 ? 0 : last * 10) + (s[i] - '0');
            if (last > 100000) last = 100000;
        }
        if (++i > kLongestSequence) return kNoKey;
    }
    if (i >= s.size()) return 0;
    const char fin = s[i];
    Modifiers m = modifiers(last);
    if (fin == 'M') {
        out.keys.push_back(character(13));  // keypad Enter in application mode
        return i + 1;
    }
    std::uint8_t key = letter_key(fin);
    if (key == 0 && (key = rxvt_arrow(fin)) != 0) m.ctrl = true;
    if (key != 0) add(out, extended_chord(key, m));
    return i + 1;
}

void KeyParser::report(int code, int modifier_parameter, int event, Output& out) const {
    constexpr int kRelease = 3;
    if (event == kRelease) return;
    const Modifiers m = modifiers(modifier_parameter);
    std::optional<Key> key;
    if (code >= kKeypadFirst && code <= kKeypadLast) {
        const int i = code - kKeypadFirst;
        const int characters = static_cast<int>(std::char_traits<char>::length(kKeypadCharacters));
        if (i >= characters) {
            key = extended_chord(kKeypadCursorKeys[i - characters], m);
        } else if (!m.ctrl && !m.alt) {
            key = character_chord(kKeypadCharacters[i], Modifiers{});
        }
    } else if (code == 27 || code == 13 || code == 9 || code == 8 || code == 127 ||
               (code >= 0x20 && code <= 0x7E)) {
        key = character_chord(static_cast<char>(code == 127 ? 8 : code), m);
    } else if (code >= 0x80 && !m.ctrl && !m.alt) {
        const int byte = unicode_to_cp437(static_cast<char32_t>(code));
        if (byte >= 0) key = character(static_cast<std::uint8_t>(byte));
    }
    if (!key) return;  // no key of the PC (F13, media keys, a modifier alone, ...)
    const int c = key->scan == 0 ? key->ascii : -1;
    if (c > 0 && c == signal_characters_.interrupt) {
        out.signals.push_back(TerminalSignal::interrupt);
    } else if (c > 0 && c == signal_characters_.quit) {
        out.signals.push_back(TerminalSignal::quit);
    } else if (c > 0 && c == signal_characters_.suspend) {
        out.signals.push_back(TerminalSignal::suspend);
    } else {
        out.keys.push_back(*key);
    }
}

std::size_t KeyParser::parse_reply_string(std::string_view s, Output& out, bool final) {
    // The kitty graphics reply: ESC _ G, control data of keys and values (i=31), then ';', a
    // message of printable characters (OK, ENOENT:...), and ST (ESC \) or BEL. Bytes that
    // leave that form are no reply, whatever comes after them: they are keys (Alt-_ first).
    // ESC _ alone, at the time-out, was typed: the terminal writes a reply's introducer whole.
    if (s.size() < 3) return final ? kNoKey : 0;
    if (s[2] != 'G') return kNoKey;
    // Only the bytes a reply can hold are looked at, so that how the reads cut the bytes
    // after them makes no difference.
    const std::string_view reply = s.substr(0, kLongestSequence);
    bool in_message = false;
    for (std::size_t i = 3; i < reply.size(); ++i) {
        const auto c = static_cast<unsigned char>(reply[i]);
        if (c == kBel || (c == kEsc && i + 1 < reply.size() && reply[i + 1] == '\\')) {
            out.replies.push_back(
                {TerminalReply::Kind::kitty_graphics, {}, std::string(reply.substr(3, i - 3))});
            return c == kBel ? i + 1 : i + 2;
        }
        if (c == kEsc) {
            if (i + 1 < reply.size()) return kNoKey;
            continue;  // the ST may be cut in two
        }
        if (in_message) {
            if (!printable(c)) return kNoKey;
        } else if (c == ';') {
            in_message = true;
        } else if (!std::isalnum(c) && c != '=' && c != ',') {
            return kNoKey;
        }
    }
    // What can still be a reply is held past the time-out (a slow link may cut it anywhere),
    // but no longer than any reply is.
    if (s.size() < kLongestSequence) return 0;
    // Dropped to its end; an ESC in its last place may begin that end's ST.
    skipping_ = reply.back() == kEsc ? Skip::string_esc : Skip::string;
    return kLongestSequence;
}

std::size_t KeyParser::skip(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (skipping_ == Skip::csi) {
            if (c >= 0x20 && c <= 0x3F) continue;
            skipping_ = Skip::none;
            // A final byte ends the sequence; any other byte broke it off and is typed.
            return c >= 0x40 && c <= 0x7E ? i + 1 : i;
        }
        if (skipping_ == Skip::string_esc) {
            skipping_ = Skip::string;
            if (c == '\\') {
                skipping_ = Skip::none;
                return i + 1;
            }
        }
        if (c == kBel) {
            skipping_ = Skip::none;
            return i + 1;
        }
        if (c == kEsc) {
            if (i + 1 == s.size()) {
                skipping_ = Skip::string_esc;
                return s.size();
            }
            if (s[i + 1] == '\\') {
                skipping_ = Skip::none;
                return i + 2;
            }
        }
    }
    return s.size();
}

std::size_t KeyParser::parse_utf8(std::string_view s, Output& out, bool final) {
    const auto b = static_cast<unsigned char>(s[0]);
    std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (length == 1 || b >= 0xF8) return 1;  // not a lead byte
    if (s.size() < length) {
        for (std::size_t i = 1; i < s.size(); ++i) {
            if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return i;
        }
        return final ? s.size() : 0;
    }
    char32_t cp = b & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) != 0x80) return i;  // broken: dropped
        cp = (cp << 6) | (c & 0x3F);
    }
    const int byte = unicode_to_cp437(cp);
    if (byte >= 0) out.keys.push_back(character(static_cast<std::uint8_t>(byte)));
    return length;
}

}  // namespace platform
