/*
 * Detects the multiplexer from the environment and rewrites finished terminal output so that
 * picture strings get through it or are removed. The tmux and screen variants share
 * strings_wrapped, which finds the strings and leaves the wrapping to a callback;
 * pictures_through_tmux scans for itself because it also has to move the cursor position, using
 * the origin tmux_pane_origin obtains. No state is kept between calls, so a string must be passed
 * whole, with its ESC \, to be recognised.
 */
#include "platform/terminal/multiplexer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/terminal/cursor_moves.h"

namespace platform {

namespace {

bool env_set(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
}

// substr stops at the end of a short TERM, so "tm" simply fails to match "tmux", while
// "tmux-256color" matches.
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

// An octal escape takes at most three digits, so "\0337" is ESC followed by the character 7.
constexpr std::string_view kSaveCursor = "\0337", kRestoreCursor = "\0338";  // DECSC, DECRC

// Every DCS and APC string of s replaced by what wrap makes of it.
template <typename Wrap>
std::string strings_wrapped(std::string_view s, Wrap wrap) {
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        std::size_t begin = s.find('\x1b', pos);
        // Other escape sequences, such as cursor moves, are stepped over here and copied unchanged
        // with the text before the next string.
        while (begin != std::string_view::npos && begin + 1 < s.size() && s[begin + 1] != 'P' &&
               s[begin + 1] != '_') {
            begin = s.find('\x1b', begin + 1);
        }
        if (begin == std::string_view::npos || begin + 1 >= s.size()) break;
        const std::size_t end = s.find("\x1b\\", begin + 2);
        // A string without its end is not wrapped; it goes out as it stands with the rest of s.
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

PaneOrigin tmux_pane_origin() {
    PaneOrigin origin;
    const char* pane = std::getenv("TMUX_PANE");
    if (pane == nullptr || *pane != '%' || pane[1] == '\0') return origin;
    // The id is pasted into a shell command below, so only a % followed by digits gets past this
    // point.
    for (const char* c = pane + 1; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return origin;  // not a pane id: nothing to ask for
    }
    // The pane's place is within the window; a status line at the top comes before it.
    const std::string command =
        std::string("tmux display-message -p -t '") + pane +
        "' '#{pane_left} #{pane_top} #{status} #{status-position}' 2>/dev/null </dev/null";
    FILE* f = popen(command.c_str(), "r");
    if (f == nullptr) return origin;
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    // pclose stands first so that the process is waited for even when nothing was read.
    if (pclose(f) != 0 || !read) return origin;
    int col = 0, row = 0;
    char status[16] = {}, position[16] = {};
    // Only the two numbers are required. Without the other fields, status and position stay empty
    // and no status line is added.
    if (std::sscanf(line, "%d %d %15s %15s", &col, &row, status, position) < 2) return origin;
    if (col < 0 || row < 0) return origin;
    // A reply of "40 10 2 top" gives column 40 and row 12; "on" counts as one line, and "off" adds
    // nothing.
    if (std::string_view(position) == "top") {
        const std::string_view lines(status);
        if (lines == "on") {
            row += 1;
        } else if (lines.size() == 1 && lines[0] >= '2' && lines[0] <= '5') {
            row += lines[0] - '0';
        }
    }
    return {col, row};
}

namespace {

// The length of a cursor position (CSI row ; col H) at the start of s, 0 when there is none;
// row and col are its 0-based cell.
std::size_t cursor_position_at(std::string_view s, int& col, int& row) {
    // ESC [5;10H gives row 4, column 9 and length 7; ESC [H gives the top left cell and length 3.
    if (s.size() < 3 || s[0] != '\x1b' || s[1] != '[') return 0;
    int values[2] = {0, 0}, n = 0;
    std::size_t i = 2;
    for (; i < s.size() && (s[i] == ';' || (s[i] >= '0' && s[i] <= '9')); ++i) {
        if (s[i] == ';') {
            // A third parameter would index past values, so the sequence is refused before that.
            if (++n > 1) return 0;
        } else {
            values[n] = values[n] * 10 + (s[i] - '0');
            // Stops long before another digit could overflow an int.
            if (values[n] > 100000) return 0;
        }
    }
    if (i >= s.size() || s[i] != 'H') return 0;
    // A missing or zero parameter means 1, as terminals take it.
    row = std::max(1, values[0]) - 1;
    col = std::max(1, values[1]) - 1;
    return i + 1;
}

}  // namespace

std::string pictures_through_tmux(std::string_view s, PaneOrigin origin) {
    std::string out, inside;
    std::size_t pos = 0;
    while (pos < s.size()) {
        int col = 0, row = 0;
        // The move is only taken along when a string follows it directly; otherwise it is copied
        // for tmux like any other output.
        std::size_t move = cursor_position_at(s.substr(pos), col, row);
        const std::size_t string_at = pos + move;
        const bool string_follows = string_at + 1 < s.size() && s[string_at] == '\x1b' &&
                                    (s[string_at + 1] == 'P' || s[string_at + 1] == '_');
        const std::size_t end =
            string_follows ? s.find("\x1b\\", string_at + 2) : std::string_view::npos;
        if (end == std::string_view::npos) {
            // Anything else is for tmux itself, up to the next escape sequence.
            const std::size_t next = s.find('\x1b', pos + 1);
            const std::size_t stop = next == std::string_view::npos ? s.size() : next;
            out.append(s.substr(pos, stop - pos));
            pos = stop;
            continue;
        }
        inside = kSaveCursor;
        // With the pane at column 40, row 1, the cell at column 9, row 4 becomes column 49, row 5.
        // Save, move, string and restore share one passthrough, so they reach the outer terminal
        // together.
        if (move > 0) append_cursor_position(inside, origin.col + col, origin.row + row);
        inside.append(s.substr(string_at, end + 2 - string_at));
        inside += kRestoreCursor;
        out += tmux_passthrough(inside);
        pos = end + 2;
    }
    return out;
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
    // Save and restore are added before the cutting, so they travel inside the DCS bodies. As the
    // string ends in ESC \, there are at least two pieces: the last begins with the backslash and
    // carries the restore.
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
        // An APC string that never ends takes everything after it along, where strings_wrapped
        // would pass it on. DCS strings are kept.
        if (end == std::string_view::npos) return out;
        pos = end + 2;
    }
    out.append(s.substr(pos));
    return out;
}

}  // namespace platform
