#include "platform/terminal/multiplexer.h"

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

std::string strings_through_tmux(std::string_view s) {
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
        out += tmux_passthrough(s.substr(begin, end + 2 - begin));
        pos = end + 2;
    }
    out.append(s.substr(pos));
    return out;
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
