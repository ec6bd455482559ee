#include "platform/terminal/multiplexer.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {

bool env_set(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
}

bool term_begins(std::string_view prefix) {
    const char* v = std::getenv("TERM");
    return v != nullptr && std::string_view(v).substr(0, prefix.size()) == prefix;
}

}  // namespace

Multiplexer multiplexer_from_environment() {
    if (env_set("TMUX") || term_begins("tmux")) return Multiplexer::tmux;
    // tmux's own default TERM is screen too; either way an APC string must not be sent.
    if (env_set("STY") || term_begins("screen")) return Multiplexer::screen;
    return Multiplexer::none;
}

std::string tmux_passthrough(std::string_view sequences) {
    std::string out = "\x1bPtmux;";
    out.reserve(sequences.size() + 16);
    for (char c : sequences) {
        if (c == '\x1b') out += '\x1b';
        out += c;
    }
    out += "\x1b\\";
    return out;
}

namespace {

constexpr std::string_view kSaveCursor = "\0337", kRestoreCursor = "\0338";  // DECSC, DECRC

// Every DCS and APC string of s replaced by what wrap makes of it.
template <typename Wrap>
std::string strings_wrapped(std::string_view s, Wrap wrap) {
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        std::size_t begin = s.find('\x1b', pos);
        while (begin != std::string_view::npos && begin + 1 < s.size() && s[begin + 1] != 'P' &&
               s[begin + 1] != '_') {
            begin = s.find('\x1b', begin + 1);
        }
        if (begin == std::string_view::npos || begin + 1 >= s.size()) break;
        const std::size_t end = s.find("\x1b\\", begin + 2);
        if (end == std::string_view::npos) break;
        out.append(s.substr(pos, begin - pos));
        out += wrap(s.substr(begin, end + 2 - begin));
        pos = end + 2;
    }
    out.append(s.substr(pos));
    return out;
}

}  // namespace

std::string strings_through_tmux(std::string_view s) {
    return strings_wrapped(s, tmux_passthrough);
}

std::string screen_passthrough(std::string_view s) {
    constexpr std::size_t kBody = kScreenPieceBytes - 4;  // less ESC P and ESC \ around it
    std::string out;
    out.reserve(s.size() + s.size() / kBody * 4 + 8);
    std::size_t i = 0;
    while (i < s.size()) {
        out += "\x1bP";
        const std::size_t end = std::min(s.size(), i + kBody);
        for (; i < end; ++i) {
            out += s[i];
            if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '\\') {
                ++i;  // the backslash begins the next piece
                break;
            }
        }
        out += "\x1b\\";
    }
    return out;
}

std::string strings_through_screen(std::string_view s) {
    return strings_wrapped(s, [](std::string_view string) {
        return screen_passthrough(std::string(kSaveCursor).append(string).append(kRestoreCursor));
    });
}

std::string without_apc(std::string_view s) {
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t begin = s.find("\x1b_", pos);
        if (begin == std::string_view::npos) break;
        out.append(s.substr(pos, begin - pos));
        const std::size_t end = s.find("\x1b\\", begin + 2);
        if (end == std::string_view::npos) return out;
        pos = end + 2;
    }
    out.append(s.substr(pos));
    return out;
}

}  // namespace platform
