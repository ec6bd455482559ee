#include "platform/sdl/console_font.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>

#include "platform/cp437.h"

namespace platform::sdl {

namespace {

// Where kbd (its own path, or Debian's console-setup) keeps the console fonts.
constexpr std::array kFontDirs = {"/usr/share/consolefonts", "/usr/share/kbd/consolefonts",
                                  "/usr/lib/kbd/consolefonts"};
// Fonts drawn after the IBM VGA font with the widest code page 437 coverage come first.
constexpr std::array kPreferred = {"default8x16.psfu.gz", "default8x16.psf.gz", "Uni2-VGA16.psf.gz",
                                   "Lat15-VGA16.psf.gz", "Uni1-VGA16.psf.gz"};

std::uint32_t full_row(int width) {
    return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
}

// The shading patterns and half blocks of code page 437, for fonts that lack them.
std::optional<std::function<std::uint32_t(int x_width, int y, int height)>> block_element(
    std::uint8_t ch) {
    auto pattern = [](std::uint32_t even, std::uint32_t odd) {
        return [=](int w, int y, int) {
            std::uint32_t bits = (y % 2 == 0) ? even : odd;
            std::uint32_t row = 0;
            for (int x = 0; x < w; ++x) row |= ((bits >> (x % 4)) & 1u) << x;
            return row;
        };
    };
    switch (ch) {
        case 0xB0:
            return pattern(0b0100, 0b0001);
        case 0xB1:
            return pattern(0b1010, 0b0101);
        case 0xB2:
            return pattern(0b1011, 0b1110);
        case 0xDB:
            return [](int w, int, int) { return full_row(w); };
        case 0xDC:
            return [](int w, int y, int h) { return y >= h / 2 ? full_row(w) : 0u; };
        case 0xDD:
            return [](int w, int, int) { return full_row((w + 1) / 2); };
        case 0xDE:
            return [](int w, int, int) { return full_row(w) & ~full_row((w + 1) / 2); };
        case 0xDF:
            return [](int w, int y, int h) { return y < h / 2 ? full_row(w) : 0u; };
        default:
            return std::nullopt;
    }
}

std::string join_dirs() {
    std::string s;
    for (const char* d : kFontDirs) s += (s.empty() ? "" : ", ") + std::string(d);
    return s;
}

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

}  // namespace

CellFont CellFont::from_psf(const PsfFont& font) {
    CellFont cells;
    cells.width_ = font.width;
    cells.height_ = font.height;
    cells.rows_.assign(256 * font.height, 0);
    auto glyph_rows = [&](int glyph, std::uint8_t ch) {
        for (int y = 0; y < font.height; ++y) {
            std::uint32_t row = 0;
            for (int x = 0; x < font.width; ++x) row |= std::uint32_t{font.pixel(glyph, x, y)} << x;
            cells.rows_[ch * font.height + y] = row;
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
            if (b < font.glyph_count) glyph = b;
        } else if (auto it = font.glyph_of.find(cp); it != font.glyph_of.end()) {
            glyph = it->second;
        }
        if (glyph) {
            glyph_rows(*glyph, ch);
        } else if (auto element = block_element(ch)) {
            for (int y = 0; y < font.height; ++y) {
                cells.rows_[ch * font.height + y] = (*element)(font.width, y, font.height);
            }
        } else if (cp != 0x00A0) {
            ++cells.missing_;
            if (stand_in) glyph_rows(*stand_in, ch);
        }
    }
    return cells;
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
    std::error_code ec;
    for (const char* name : kPreferred) {
        for (const char* dir : kFontDirs) {
            std::filesystem::path p = std::filesystem::path(dir) / name;
            if (!std::filesystem::is_regular_file(p, ec)) continue;
            if (auto font = load_8x16(p)) return font;
        }
    }
    // Any other 8x16 font, the one that shows the most of code page 437.
    std::optional<CellFont> best;
    for (const char* dir : kFontDirs) {
        std::vector<std::filesystem::path> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
            std::string name = entry.path().filename().string();
            if (is_font_name(name) && name.find("16") != std::string::npos) {
                names.push_back(entry.path());
            }
        }
        std::sort(names.begin(), names.end());
        for (const auto& p : names) {
            auto font = load_8x16(p);
            if (font && (!best || font->missing() < best->missing())) best = std::move(font);
        }
    }
    if (best) return best;
    error = "no 8x16 console font found in " + join_dirs() +
            "; install console-setup or kbd, or name a PSF font with --font=FILE";
    return std::nullopt;
}

}  // namespace platform::sdl
