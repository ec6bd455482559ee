#include "platform/sdl/console_font.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string_view>

#include "platform/machine/cp437.h"
#include "platform/sdl/builtin_font.h"
#include "platform/sdl/drawn_glyphs.h"

namespace platform::sdl {

namespace {

// Where kbd (its own path, or Debian's console-setup) keeps the console fonts.
constexpr std::array kFontDirs = {"/usr/share/consolefonts", "/usr/share/kbd/consolefonts",
                                  "/usr/lib/kbd/consolefonts"};
// Fonts drawn after the IBM VGA font with the widest code page 437 coverage come first.
constexpr std::array kPreferred = {"default8x16.psfu.gz", "default8x16.psf.gz", "Uni2-VGA16.psf.gz",
                                   "Lat15-VGA16.psf.gz", "Uni1-VGA16.psf.gz"};

// The name must be longer than the extension, so a file called just .psf is refused.
bool is_font_name(const std::string& name) {
    for (const char* ext : {".psf", ".psf.gz", ".psfu", ".psfu.gz"}) {
        std::string e = ext;
        if (name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0) {
            return true;
        }
    }
    return false;
}

std::optional<CellFont> load_8x16(const std::filesystem::path& path) {
    std::string problem;
    auto psf = read_psf_file(path.string(), problem);
    if (!psf || psf->width != 8 || psf->height != 16) return std::nullopt;
    return CellFont::from_psf(*psf);
}

// Swaps the nibbles, then the pairs, then the single bits: 0x01 becomes 0x10, 0x40 and at last
// 0x80.
std::uint8_t reversed_bits(std::uint8_t b) {
    b = static_cast<std::uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = static_cast<std::uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return static_cast<std::uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

}  // namespace

CellFont CellFont::from_psf(const PsfFont& font) {
    CellFont cells;
    cells.width_ = font.width;
    cells.height_ = font.height;
    cells.rows_.assign(256 * font.height, 0);
    // A glyph's rows a byte at a time: the font's leftmost pixel is a byte's top bit, the
    // cell's is bit 0, and the bits past the font's width are dropped.
    const std::size_t row_bytes = static_cast<std::size_t>(font.row_bytes());
    // Shifting a 32-bit value by 32 is undefined, so that width gets its full mask separately; a
    // width of 9 gives 0x1FF.
    const std::uint32_t in_cell =
        font.width >= 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << font.width) - 1;
    auto glyph_rows = [&](int glyph, std::uint8_t ch) {
        const std::uint8_t* at =
            font.bitmaps.data() + static_cast<std::size_t>(glyph) * font.height * row_bytes;
        for (int y = 0; y < font.height; ++y, at += row_bytes) {
            std::uint32_t row = 0;
            for (std::size_t i = 0; i < row_bytes; ++i) {
                // Byte i fills bits 8i to 8i+7: in a 9-wide font pixel 8 is the top bit of the
                // second byte and lands in bit 8.
                row |= std::uint32_t{reversed_bits(at[i])} << (8 * i);
            }
            cells.rows_[ch * font.height + y] = row & in_cell;
        }
    };
    std::optional<int> stand_in;
    if (auto it = font.glyph_of.find(0xFFFD); it != font.glyph_of.end()) stand_in = it->second;

    for (int b = 0; b < 256; ++b) {
        auto ch = static_cast<std::uint8_t>(b);
        if (b == 0) continue;  // byte 0 shows as an empty cell
        char32_t cp = platform::cp437_to_unicode(ch);
        std::optional<int> glyph;
        if (font.glyph_of.empty()) {
            // Without a table the byte is the glyph number, and a font with fewer glyphs leaves
            // the later bytes to the fallbacks below.
            if (b < font.glyph_count) glyph = b;
        } else if (auto it = font.glyph_of.find(cp); it != font.glyph_of.end()) {
            glyph = it->second;
        }
        std::span<std::uint32_t> rows(cells.rows_.data() + ch * font.height, font.height);
        // The font's own glyph wins over the drawn one. The no-break space, U+00A0, is blank
        // anyway, so its absence is not counted as missing.
        if (glyph) {
            glyph_rows(*glyph, ch);
        } else if (!draw_geometric_glyph(ch, font.width, font.height, rows) && cp != 0x00A0) {
            ++cells.missing_;
            if (stand_in) glyph_rows(*stand_in, ch);
        }
    }
    return cells;
}

CellFont CellFont::from_rows(int width, int height, std::vector<std::uint32_t> rows) {
    CellFont cells;
    cells.width_ = width;
    cells.height_ = height;
    cells.rows_ = std::move(rows);
    // Pads with blank rows or cuts off the excess, so that row() stays in bounds for any byte and
    // any y below height.
    cells.rows_.resize(256 * static_cast<std::size_t>(height));
    return cells;
}

std::vector<std::string> console_font_dirs() {
    std::vector<std::string> dirs;
    const char* named = std::getenv("ZOETIX_FONT_PATH");
    // Unset and empty differ: an empty variable yields no directories, and the search then goes
    // straight to the built-in font.
    if (named == nullptr) {
        dirs.assign(kFontDirs.begin(), kFontDirs.end());
        return dirs;
    }
    std::string_view rest = named;
    while (!rest.empty()) {
        auto colon = rest.find(':');
        std::string_view dir = rest.substr(0, colon);
        if (!dir.empty()) dirs.emplace_back(dir);
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    }
    return dirs;
}

std::optional<CellFont> load_console_font(const std::string& path, std::string& error) {
    if (!path.empty()) {
        std::string problem;
        auto psf = read_psf_file(path, problem);
        if (!psf) {
            error = "--font=" + path + ": " + problem;
            return std::nullopt;
        }
        return CellFont::from_psf(*psf);
    }
    const std::vector<std::string> dirs = console_font_dirs();
    // Names outside, directories inside: a better name in the last directory beats a lesser one in
    // the first.
    for (const char* name : kPreferred) {
        for (const auto& dir : dirs) {
            // The reader refuses what is not a plain file (a FIFO would block), and the search
            // goes on to the next.
            if (auto font = load_8x16(std::filesystem::path(dir) / name)) return font;
        }
    }
    // Any other 8x16 font, the one that shows the most of code page 437.
    std::optional<CellFont> best;
    for (const auto& dir : dirs) {
        std::vector<std::filesystem::path> names;
        std::error_code ec;
        // With ec, a directory that does not exist yields an empty range instead of an exception.
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
            std::string name = entry.path().filename().string();
            if (is_font_name(name) && name.find("16") != std::string::npos) {
                names.push_back(entry.path());
            }
        }
        // Directory order is unspecified; sorting, with the strict comparison below, gives a tie
        // to the earlier directory and then the earlier path.
        std::sort(names.begin(), names.end());
        for (const auto& p : names) {
            auto font = load_8x16(p);
            if (font && (!best || font->missing() < best->missing())) best = std::move(font);
        }
    }
    if (best) return best;
    return builtin_font();
}

}  // namespace platform::sdl
