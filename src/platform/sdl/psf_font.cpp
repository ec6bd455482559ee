/*
 * Reads a PSF font of either version into a PsfFont. read_psf_file opens and checks the file,
 * unpacks it into memory and hands the bytes to parse_psf, which tells the versions apart by their
 * first bytes, holds the header's sizes against the data and copies the bitmaps out. What follows
 * the glyphs goes to the reader for that version's unicode table, which fills glyph_of. A step
 * that fails puts its reason in problem and returns nullopt.
 */
#include "platform/sdl/psf_font.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/sdl/utf8.h"

namespace platform::sdl {

namespace {

// Counts unpacked bytes, so a small compressed file cannot grow without bound in memory.
constexpr std::size_t kMaxFileBytes = 8u << 20;

// The caller makes sure that at + 3 is inside b. The top byte is widened first, since as an int it
// could be shifted into the sign bit.
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// PSF1: 16-bit entries per glyph, 0xFFFE starts the glyph's sequences, 0xFFFF ends it.
void read_psf1_table(std::span<const std::uint8_t> table, PsfFont& font) {
    int glyph = 0;
    bool in_sequences = false;
    for (std::size_t i = 0; i + 1 < table.size() && glyph < font.glyph_count; i += 2) {
        char32_t v = table[i] | (table[i + 1] << 8);
        if (v == 0xFFFF) {
            ++glyph;
            in_sequences = false;
        } else if (v == 0xFFFE) {
            in_sequences = true;
        } else if (!in_sequences) {
            // The first glyph to name a code point keeps it. Sequences are passed over, since
            // glyph_of is keyed by single code points.
            font.glyph_of.try_emplace(v, glyph);
        }
    }
}

// PSF2: UTF-8 per glyph, 0xFE starts the glyph's sequences, 0xFF ends it.
void read_psf2_table(std::span<const std::uint8_t> table, PsfFont& font) {
    int glyph = 0;
    bool in_sequences = false;
    std::size_t i = 0;
    while (i < table.size() && glyph < font.glyph_count) {
        std::uint8_t b = table[i];
        // 0xFE and 0xFF never occur in UTF-8, so they can be tested for before decoding.
        if (b == 0xFF) {
            ++glyph;
            in_sequences = false;
            ++i;
            continue;
        }
        if (b == 0xFE) {
            in_sequences = true;
            ++i;
            continue;
        }
        std::string_view text(reinterpret_cast<const char*>(table.data()), table.size());
        char32_t cp = 0;
        // Nothing else in this branch moves i on, so the loop relies on next_code_point to advance
        // it, malformed bytes included.
        bool whole = next_code_point(text, i, cp);
        if (whole && !in_sequences) font.glyph_of.try_emplace(cp, glyph);
    }
}

// What a file that is not a plain file is, for the reason it is refused.
const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "something else";
}

}  // namespace

bool PsfFont::pixel(int glyph, int x, int y) const {
    // No bounds are checked here. In a 9-wide font a row is 2 bytes, and x = 8 is the top bit of
    // the second.
    std::size_t at = (static_cast<std::size_t>(glyph) * height + y) * row_bytes() + x / 8;
    return (bitmaps[at] >> (7 - x % 8)) & 1;
}

std::optional<PsfFont> parse_psf(std::span<const std::uint8_t> bytes, std::string& problem) {
    PsfFont font;
    std::size_t glyphs_at = 0;
    std::size_t glyph_bytes = 0;
    bool has_table = false;
    bool psf2 = false;
    if (bytes.size() >= 4 && bytes[0] == 0x36 && bytes[1] == 0x04) {
        font.width = 8;
        font.height = bytes[3];
        font.glyph_count = (bytes[2] & 0x01) ? 512 : 256;
        has_table = (bytes[2] & 0x06) != 0;
        glyphs_at = 4;
        glyph_bytes = font.height;
    } else if (bytes.size() >= 32 && le32(bytes, 0) == 0x864AB572u) {
        psf2 = true;
        std::uint32_t header = le32(bytes, 8);
        std::uint32_t count = le32(bytes, 16);
        std::uint32_t charsize = le32(bytes, 20);
        std::uint32_t height = le32(bytes, 24);
        std::uint32_t width = le32(bytes, 28);
        // Checked while still unsigned, before the casts to int. With header inside the file, the
        // subtraction further down cannot wrap.
        if (width < 1 || width > kMaxGlyphSide || height < 1 || height > kMaxGlyphSide ||
            count < 1 || count > 65536 || header < 32 || header > bytes.size()) {
            problem = "not a usable PSF2 header";
            return std::nullopt;
        }
        font.width = static_cast<int>(width);
        font.height = static_cast<int>(height);
        font.glyph_count = static_cast<int>(count);
        // Glyph offsets are later worked out from height and row_bytes(), so the stored size must
        // agree: 12x24 needs 24 * 2 = 48 bytes.
        if (charsize != height * static_cast<std::uint32_t>(font.row_bytes())) {
            problem = "PSF2 glyph size does not match its width and height";
            return std::nullopt;
        }
        has_table = (le32(bytes, 12) & 1) != 0;
        glyphs_at = header;
        glyph_bytes = charsize;
    } else {
        problem = "not a PSF font";
        return std::nullopt;
    }
    // Matters for PSF1, whose height is a raw byte from 0 to 255; a PSF2 height has passed this
    // test already.
    if (font.height < 1 || font.height > kMaxGlyphSide) {
        problem = "glyph height out of range";
        return std::nullopt;
    }
    std::size_t all_glyphs = glyph_bytes * static_cast<std::size_t>(font.glyph_count);
    if (bytes.size() - glyphs_at < all_glyphs) {
        problem = "the file ends inside the glyphs";
        return std::nullopt;
    }
    font.bitmaps.assign(bytes.begin() + glyphs_at, bytes.begin() + glyphs_at + all_glyphs);
    if (has_table) {
        // The table is simply the rest of the file; if nothing is left, glyph_of stays empty.
        auto table = bytes.subspan(glyphs_at + all_glyphs);
        if (psf2) {
            read_psf2_table(table, font);
        } else {
            read_psf1_table(table, font);
        }
    }
    return font;
}

std::optional<PsfFont> read_psf_file(const std::string& path, std::string& problem) {
    // Opened without waiting: a FIFO with no writer would hold open(2) for ever, and a
    // device or socket may never end. Only a plain file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Kept at once, because the stat below may overwrite errno.
        const int open_errno = errno;
        struct stat st {};
        // A socket cannot be opened at all; it is named as what it is all the same.
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            problem = std::string("not a plain file: it is ") + kind_of(st.st_mode);
        } else {
            problem = std::string("cannot open it (") + std::strerror(open_errno) + ")";
        }
        return std::nullopt;
    }
    struct stat st {};
    // Asks the open descriptor rather than the path, so what is checked is what gets read even if
    // the path changes meanwhile.
    if (::fstat(fd, &st) != 0) {
        problem = std::string("cannot tell what it is (") + std::strerror(errno) + ")";
        ::close(fd);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        problem = std::string("not a plain file: it is ") + kind_of(st.st_mode);
        ::close(fd);
        return std::nullopt;
    }
    // gzread reads plain files as they are, so both forms come through here.
    std::unique_ptr<gzFile_s, int (*)(gzFile)> file(gzdopen(fd, "rb"), gzclose);
    // Until gzdopen succeeds the descriptor must be closed by hand; afterwards gzclose does it.
    if (!file) {
        ::close(fd);
        problem = "cannot open it";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[16384];
    for (;;) {
        int n = gzread(file.get(), chunk, sizeof chunk);
        if (n < 0) {
            problem = "cannot read it (damaged compressed data?)";
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
        if (bytes.size() > kMaxFileBytes) {
            problem = "too large for a console font";
            return std::nullopt;
        }
    }
    return parse_psf(bytes, problem);
}

}  // namespace platform::sdl
