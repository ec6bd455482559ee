// libFuzzer target: console fonts, from bytes to the window's text screen.
//
// The first byte chooses the way in: even, the rest is parsed as a font in memory; odd, the
// rest is a font file (gzip-compressed or plain) read the way --font reads one. Its other
// bits say whether the screen is painted, and how. Traps when:
// - an accepted font is not what its bytes can make: a side outside 1..kMaxGlyphSide, bitmaps
//   not exactly glyph_count glyphs, a unicode table entry naming a glyph the font lacks or
//   more entries than the table has bytes;
// - reading takes more memory than stated below;
// - a glyph of the cell font has a pixel outside its cell, a byte shown without the table's
//   glyph, or the painted screen is not the cells' glyphs in their colours;
// - a --font path that is not a plain file (a FIFO with no writer, a directory, a socket, or
//   nothing) is not refused at once with what it is (one file input in eight, beside its
//   font).

#include <fcntl.h>
#include <sanitizer/allocator_interface.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/machine/cp437.h"
#include "platform/machine/textscreen.h"
#include "platform/sdl/console_font.h"
#include "platform/sdl/psf_font.h"
#include "platform/sdl/screen_image.h"

namespace {

using platform::sdl::CellFont;
using platform::sdl::PsfFont;

// The heap held by this process while a font is read: what the allocator was asked for,
// as the sanitizer's hooks report it.
std::size_t g_live = 0;
std::size_t g_peak = 0;

void on_malloc(const volatile void*, std::size_t size) {
    g_live += size;
    if (g_live > g_peak) g_peak = g_live;
}

void on_free(const volatile void* p) {
    g_live -= __sanitizer_get_allocated_size(const_cast<const void*>(p));
}

// A font read from memory holds its bitmaps, one map entry per code point its table names and
// the map's buckets; 64 bytes an entry is more than a node and its share of the buckets take,
// also while they grow.
constexpr std::size_t kBytesPerEntry = 64;
constexpr std::size_t kSlack = 64 << 10;
// A file is read whole, up to 8 MiB, in a buffer that grows by doubling (old and new held at
// once while it grows); zlib's state is under 64 KiB.
constexpr std::size_t kFileBytes = 8u << 20;
constexpr std::size_t kFileBound = 3 * kFileBytes + (1u << 20);

void check_font(const PsfFont& font, std::size_t input_bytes) {
    if (font.width < 1 || font.width > platform::sdl::kMaxGlyphSide) __builtin_trap();
    if (font.height < 1 || font.height > platform::sdl::kMaxGlyphSide) __builtin_trap();
    if (font.glyph_count < 1) __builtin_trap();
    const std::size_t glyph_bytes = std::size_t(font.row_bytes()) * font.height;
    if (font.bitmaps.size() != glyph_bytes * font.glyph_count) __builtin_trap();
    if (font.bitmaps.size() > input_bytes) __builtin_trap();
    if (font.glyph_of.size() > input_bytes - font.bitmaps.size()) __builtin_trap();
    for (const auto& [cp, glyph] : font.glyph_of) {
        if (glyph < 0 || glyph >= font.glyph_count) __builtin_trap();
    }
}

// Row y of a glyph straight from the font's bytes: bit x for pixel x, the leftmost pixel in
// the top bit of its byte.
std::uint32_t glyph_row(const PsfFont& font, int glyph, int y) {
    const std::uint8_t* row =
        font.bitmaps.data() + (std::size_t(glyph) * font.height + y) * font.row_bytes();
    std::uint32_t bits = 0;
    for (int x = 0; x < font.width; ++x)
        bits |= std::uint32_t((row[x / 8] >> (7 - x % 8)) & 1) << x;
    return bits;
}

void check_cells(const PsfFont& font, const CellFont& cells) {
    if (cells.width() != font.width || cells.height() != font.height) __builtin_trap();
    const std::uint32_t outside = font.width == 32 ? 0 : ~std::uint32_t{0} << font.width;
    for (int ch = 0; ch < 256; ++ch) {
        // The glyph the font itself gives this byte, when it gives one.
        int glyph = -1;
        if (font.glyph_of.empty()) {
            if (ch < font.glyph_count) glyph = ch;
        } else if (auto it = font.glyph_of.find(platform::cp437_to_unicode(std::uint8_t(ch)));
                   it != font.glyph_of.end()) {
            glyph = it->second;
        }
        for (int y = 0; y < font.height; ++y) {
            const std::uint32_t row = cells.row(std::uint8_t(ch), y);
            if (row & outside) __builtin_trap();
            if (ch == 0 && row != 0) __builtin_trap();
            if (ch != 0 && glyph >= 0 && row != glyph_row(font, glyph, y)) __builtin_trap();
        }
    }
}

// Every byte in every attribute across the screen, the cursor where the data says: each cell
// must show its own glyph in its colours and nothing of its neighbours'.
void check_painted(const CellFont& cells, std::uint8_t seed) {
    platform::TextScreen screen;
    for (int row = 1; row <= platform::TextScreen::kRows; ++row) {
        for (int col = 1; col <= platform::TextScreen::kColumns; ++col) {
            const int i = (row - 1) * platform::TextScreen::kColumns + (col - 1);
            screen.cell(col, row) = {std::uint8_t(i + seed), std::uint8_t(i * 7 + seed)};
        }
    }
    screen.set_cursor_shape((seed >> 2) % 3);
    screen.gotoxy(1 + seed * 7 % platform::TextScreen::kColumns,
                  1 + seed * 5 % platform::TextScreen::kRows);
    const platform::sdl::BlinkPhase phase{(seed & 1) != 0, (seed & 2) == 0};
    static platform::sdl::Image image;
    platform::sdl::paint_text(screen, cells, phase, image);
    const int fw = cells.width();
    const int fh = cells.height();
    if (image.width != platform::TextScreen::kColumns * fw) __builtin_trap();
    if (image.height != platform::TextScreen::kRows * fh) __builtin_trap();
    if (image.pixels.size() != std::size_t(image.width) * image.height) __builtin_trap();
    const int shape = screen.cursor_shape();
    for (int row = 1; row <= platform::TextScreen::kRows; ++row) {
        for (int col = 1; col <= platform::TextScreen::kColumns; ++col) {
            const platform::Cell& cell = screen.cell(col, row);
            const std::uint32_t bg = platform::sdl::text_colour((cell.attr >> 4) & 7);
            const bool hidden = (cell.attr & 0x80) && !phase.text_on;
            const std::uint32_t fg = hidden ? bg : platform::sdl::text_colour(cell.attr & 15);
            const bool cursor_cell =
                shape != 0 && phase.cursor_on && col == screen.col() && row == screen.row();
            for (int y = 0; y < fh; ++y) {
                // The cursor covers the lines of its shape in the cell's own colour.
                const bool cursor_line =
                    cursor_cell && (shape == 1 || (y >= fh - 3 && y <= fh - 2));
                const std::uint32_t bits = cursor_line ? ~std::uint32_t{0} : cells.row(cell.ch, y);
                const std::uint32_t colours[2] = {
                    bg, cursor_line ? platform::sdl::text_colour(cell.attr & 15) : fg};
                // The cell's pixels of this line, side by side in the image.
                const std::uint32_t* line = image.pixels.data() +
                                            std::size_t((row - 1) * fh + y) * image.width +
                                            (col - 1) * fw;
                for (int x = 0; x < fw; ++x) {
                    if (line[x] != colours[(bits >> x) & 1]) __builtin_trap();
                }
            }
        }
    }
}

std::optional<PsfFont> read_through_file(std::span<const std::uint8_t> bytes,
                                         std::string& problem) {
    // A file in memory, so that nothing is left on disk and no path is shared between runs.
    static const int fd = memfd_create("psf", MFD_CLOEXEC);
    if (fd < 0) {
        std::perror("memfd_create");
        std::abort();
    }
    if (ftruncate(fd, 0) != 0 ||
        pwrite(fd, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size())) {
        std::perror("memfd");
        std::abort();
    }
    return platform::sdl::read_psf_file("/proc/self/fd/" + std::to_string(fd), problem);
}

// Paths of every kind --font may be given that is not a plain file, made once in a directory
// of their own under $TMPDIR.
struct OtherKinds {
    std::string fifo, directory, socket, missing;
};

const OtherKinds& other_kinds() {
    static const OtherKinds kinds = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/psf-kinds-XXXXXX";
        if (!mkdtemp(dir.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        OtherKinds made{dir + "/fifo", dir + "/directory", dir + "/socket", dir + "/missing"};
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
        if (made.socket.size() >= sizeof address.sun_path || sock < 0) {
            std::fprintf(stderr, "no socket at %s\n", made.socket.c_str());
            std::abort();
        }
        made.socket.copy(address.sun_path, made.socket.size());
        if (mkfifo(made.fifo.c_str(), 0600) != 0 || mkdir(made.directory.c_str(), 0700) != 0 ||
            bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            std::perror("making the paths of other kinds");
            std::abort();
        }
        close(sock);
        return made;
    }();
    return kinds;
}

// A path that is not a plain file is refused, without waiting, with what it is; a missing
// one with the system's reason. A reader that waits on the FIFO waits for ever, until the
// fuzzer's alarm breaks into open(2), after which the reason would read the same: so the
// refusal must also come within a second, which one that does not wait takes microseconds.
void check_refused_kind(unsigned which) {
    const OtherKinds& kinds = other_kinds();
    struct Case {
        const std::string& path;
        const char* problem;
    };
    const Case cases[] = {
        {kinds.fifo, "not a plain file: it is a FIFO"},
        {kinds.directory, "not a plain file: it is a directory"},
        {kinds.socket, "not a plain file: it is a socket"},
        {kinds.missing, "cannot open it (No such file or directory)"},
    };
    const Case& c = cases[which % 4];
    std::string problem;
    const auto start = std::chrono::steady_clock::now();
    if (platform::sdl::read_psf_file(c.path, problem) || problem != c.problem) __builtin_trap();
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(1)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool as_file = data[0] & 1;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    if (as_file && ((data[0] >> 1) & 7) == 6) check_refused_kind(data[0] >> 4);
    std::string problem;
    const std::size_t before = g_live;
    g_peak = g_live;
    std::optional<PsfFont> font =
        as_file ? read_through_file(bytes, problem) : platform::sdl::parse_psf(bytes, problem);
    const std::size_t used = g_peak - before;
    if (!font) {
        if (problem.empty()) __builtin_trap();
        if (!as_file && used > kSlack) __builtin_trap();
        if (as_file && used > kFileBound) __builtin_trap();
        return 0;
    }
    const std::size_t stated = font->bitmaps.size() + kBytesPerEntry * font->glyph_of.size() +
                               kSlack + (as_file ? kFileBound : 0);
    if (used > stated) __builtin_trap();
    // A file's bytes, once inflated, can be more than its own: only the memory read bounds it.
    check_font(*font, as_file ? kFileBytes : bytes.size());
    const CellFont cells = CellFont::from_psf(*font);
    check_cells(*font, cells);
    // Painting the whole screen takes most of a run: one font in eight is painted, as the first
    // byte says (seed and mutations alike).
    if (((data[0] >> 1) & 7) == 7) check_painted(cells, data[0] >> 4);
    return 0;
}
