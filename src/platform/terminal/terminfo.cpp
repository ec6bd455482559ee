/*
 * Turns the environment and a terminal name into a colour depth. read_terminfo walks the candidate
 * directories in order; for each, read_in tries two subdirectory spellings, read_file loads the
 * bytes under a size limit and parse_terminfo checks and decodes them. A file that can't be read
 * or decoded counts as not found, so the search goes on to the next place. colour_depth then
 * weighs the result against COLORTERM, which wins when it names 24-bit colour.
 */
#include "platform/terminal/terminfo.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace platform {

namespace {

constexpr int kLegacyMagic = 0432;  // numbers of 16 bits
constexpr int kWideMagic = 01036;   // numbers of 32 bits
// Places of the capabilities in the entry's tables, as terminfo orders them.
constexpr int kBceIndex = 28;
constexpr int kColorsIndex = 13;
// An entry is a few kilobytes; a larger file is not one.
constexpr std::size_t kLargestEntry = 1 << 16;

int read16(const std::uint8_t* p) {
    // The sign is kept: bytes FF FF give -1, which marks an absent number and makes a header count
    // invalid.
    return static_cast<std::int16_t>(p[0] | p[1] << 8);
}

std::int32_t read32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                     std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
}

std::optional<TerminfoColours> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    char buf[4096];
    // The last read usually comes up short and fails the stream, yet its bytes count: gcount()
    // keeps them, and the next read, yielding 0, ends the loop.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        bytes.insert(bytes.end(), buf, buf + in.gcount());
        if (bytes.size() > kLargestEntry) return std::nullopt;
    }
    return parse_terminfo(bytes.data(), bytes.size());
}

// The entry in one directory: under its first letter, or that letter in hex (as some
// systems keep it).
std::optional<TerminfoColours> read_in(const std::string& dir, std::string_view term) {
    if (dir.empty()) return std::nullopt;
    static const char* hex = "0123456789abcdef";
    // Unsigned, since a negative char would index before the hex table. For "xterm" the
    // subdirectories tried are "x", then "78".
    const auto first = static_cast<unsigned char>(term[0]);
    for (const std::string& sub :
         {std::string(1, term[0]), std::string{hex[first >> 4], hex[first & 15]}}) {
        if (auto e = read_file(dir + "/" + sub + "/" + std::string(term))) return e;
    }
    return std::nullopt;
}

}  // namespace

std::optional<TerminfoColours> parse_terminfo(const std::uint8_t* data, std::size_t size) {
    if (size < 12) return std::nullopt;
    const int magic = read16(data);
    if (magic != kLegacyMagic && magic != kWideMagic) return std::nullopt;
    const int names = read16(data + 2), bools = read16(data + 4), nums = read16(data + 6);
    if (names < 0 || bools < 0 || nums < 0) return std::nullopt;
    const std::size_t number_size = magic == kWideMagic ? 4 : 2;
    // After the 12-byte header come names, booleans and numbers. With 21 bytes of names and 38
    // booleans, the booleans start at 33 and end at 71, so the numbers start at 72, and number 13
    // lies at 98 (16-bit) or 124 (32-bit).
    std::size_t at = 12 + static_cast<std::size_t>(names);
    const std::size_t bools_at = at;
    at += static_cast<std::size_t>(bools);
    at += at % 2;  // the numbers start on an even byte
    const std::size_t nums_at = at;
    // This one check covers the booleans too, as they lie before the numbers; the reads below rely
    // on it.
    if (nums_at + static_cast<std::size_t>(nums) * number_size > size) return std::nullopt;
    TerminfoColours c;
    c.back_colour_erase = bools > kBceIndex && data[bools_at + kBceIndex] == 1;
    if (nums > kColorsIndex) {
        const std::uint8_t* p = data + nums_at + kColorsIndex * number_size;
        const std::int32_t v = number_size == 4 ? read32(p) : read16(p);
        c.colours = v >= 0 ? v : -1;  // -1 absent, -2 cancelled
    }
    return c;
}

std::optional<TerminfoColours> read_terminfo(std::string_view term) {
    // A name that would lead out of the directory is no terminal's.
    if (term.empty() || term.find('/') != std::string_view::npos || term[0] == '.') {
        return std::nullopt;
    }
    auto env = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v != nullptr ? v : "");
    };
    if (auto e = read_in(env("TERMINFO"), term)) return e;
    if (!env("HOME").empty()) {
        if (auto e = read_in(env("HOME") + "/.terminfo", term)) return e;
    }
    static const char* kSystem[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
    const std::string dirs = env("TERMINFO_DIRS");
    // The <= lets a trailing colon yield one last empty entry: "/a:" gives "/a", then the system's
    // directories. At the end of the list, start becomes size + 1 and the loop stops.
    for (std::size_t start = 0; start <= dirs.size() && !dirs.empty();) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        if (dir.empty()) {  // an empty entry stands for the system's directories
            for (const char* d : kSystem) {
                if (auto e = read_in(d, term)) return e;
            }
        } else if (auto e = read_in(dir, term)) {
            return e;
        }
        start = end + 1;
    }
    for (const char* d : kSystem) {
        if (auto e = read_in(d, term)) return e;
    }
    return std::nullopt;
}

ColourDepth colour_depth(std::string_view colorterm, const std::optional<TerminfoColours>& entry) {
    if (colorterm == "truecolor" || colorterm == "24bit") return ColourDepth::truecolor;
    if (!entry) return ColourDepth::palette256;
    // Counts between the steps round down: 88 colours give ansi16, and 8 or -1 fall through to
    // ansi8.
    if (entry->colours >= 1 << 24) return ColourDepth::truecolor;
    if (entry->colours >= 256) return ColourDepth::palette256;
    if (entry->colours >= 16) return ColourDepth::ansi16;
    return ColourDepth::ansi8;
}

}  // namespace platform
