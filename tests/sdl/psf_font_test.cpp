// Console fonts: both PSF versions, compressed or not, through the unicode table to the
// PC's code page; the errors that name the option; the fonts the system has.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>

#include "platform/sdl/console_font.h"
#include "platform/sdl/psf_font.h"
#include "temp_dir.h"

namespace platform::sdl {
namespace {

using zoetix::testing::TempDir;

// A glyph whose rows all hold one byte, so each glyph is told apart by that byte.
std::vector<std::uint8_t> glyph_rows(int height, std::uint8_t value) {
    return std::vector<std::uint8_t>(height, value);
}

// A PSF2 font of n glyphs 8x16, glyph g filled with byte g, and a UTF-8 unicode table.
std::vector<std::uint8_t> psf2(int n, const std::vector<std::vector<char32_t>>& table) {
    std::vector<std::uint8_t> b;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    u32(0x864AB572u);
    u32(0);
    u32(32);
    u32(table.empty() ? 0 : 1);
    u32(n);
    u32(16);
    u32(16);
    u32(8);
    for (int g = 0; g < n; ++g) {
        auto rows = glyph_rows(16, static_cast<std::uint8_t>(g));
        b.insert(b.end(), rows.begin(), rows.end());
    }
    for (const auto& cps : table) {
        for (char32_t cp : cps) {
            if (cp < 0x80) {
                b.push_back(static_cast<std::uint8_t>(cp));
            } else if (cp < 0x800) {
                b.push_back(static_cast<std::uint8_t>(0xC0 | (cp >> 6)));
                b.push_back(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
            } else {
                b.push_back(static_cast<std::uint8_t>(0xE0 | (cp >> 12)));
                b.push_back(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
                b.push_back(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
            }
        }
        b.push_back(0xFF);
    }
    return b;
}

// A PSF1 font of 256 glyphs 8x16 (glyph g filled with byte g) with a 16-bit unicode table.
std::vector<std::uint8_t> psf1(const std::vector<std::vector<std::uint16_t>>& table) {
    std::vector<std::uint8_t> b = {0x36, 0x04, static_cast<std::uint8_t>(table.empty() ? 0 : 2),
                                   16};
    for (int g = 0; g < 256; ++g) {
        auto rows = glyph_rows(16, static_cast<std::uint8_t>(g));
        b.insert(b.end(), rows.begin(), rows.end());
    }
    for (int g = 0; g < 256 && !table.empty(); ++g) {
        std::vector<std::uint16_t> entry =
            g < static_cast<int>(table.size()) ? table[g] : std::vector<std::uint16_t>{};
        entry.push_back(0xFFFF);
        for (auto v : entry) {
            b.push_back(static_cast<std::uint8_t>(v & 0xFF));
            b.push_back(static_cast<std::uint8_t>(v >> 8));
        }
    }
    return b;
}

std::string write_gz(TempDir& dir, const std::string& name, const std::vector<std::uint8_t>& b) {
    std::string path = dir.path() + "/" + name;
    gzFile f = gzopen(path.c_str(), "wb");
    gzwrite(f, b.data(), static_cast<unsigned>(b.size()));
    gzclose(f);
    return path;
}

TEST(PsfFont, Psf2UnicodeTableMapsCodePagesBytesToGlyphs) {
    // Glyph 1 is the full block, glyph 2 the box corner, glyph 3 'A' and also U+0391 (Alpha).
    std::string problem;
    auto font = parse_psf(psf2(4, {{}, {0x2588}, {0x250C}, {'A', 0x391}}), problem);
    ASSERT_TRUE(font) << problem;
    CellFont cells = CellFont::from_psf(*font);
    // Bit x of a row is pixel x; glyph g's rows are the byte g, leftmost pixel in the top bit.
    EXPECT_EQ(cells.row(219, 5), 0x80u) << "0xDB is U+2588, glyph 1: pixel 7";
    EXPECT_EQ(cells.row(0xDA, 0), 0x40u) << "0xDA is U+250C, glyph 2: pixel 6";
    EXPECT_EQ(cells.row('A', 15), 0xC0u) << "glyph 3: pixels 6 and 7";
    EXPECT_EQ(cells.row(0, 0), 0u) << "byte 0 is an empty cell";
}

// Fonts of every width a row's bytes can hold, the bits past the width set in the glyphs'
// bytes: each cell row is the font's pixels of that row and nothing beyond them.
TEST(PsfFont, CellRowsArePixelsOfAnyWidth) {
    for (int width : {1, 7, 8, 9, 12, 16, 17, 31, 32}) {
        PsfFont font;
        font.width = width;
        font.height = 3;
        font.glyph_count = 256;
        font.bitmaps.resize(std::size_t(256) * 3 * font.row_bytes());
        for (std::size_t i = 0; i < font.bitmaps.size(); ++i) {
            font.bitmaps[i] = static_cast<std::uint8_t>(i * 167 + 13);
        }
        const CellFont cells = CellFont::from_psf(font);
        for (int ch = 1; ch < 256; ++ch) {
            for (int y = 0; y < font.height; ++y) {
                std::uint32_t want = 0;
                for (int x = 0; x < width; ++x) want |= std::uint32_t{font.pixel(ch, x, y)} << x;
                ASSERT_EQ(cells.row(static_cast<std::uint8_t>(ch), y), want)
                    << "width " << width << " byte " << ch << " row " << y;
            }
        }
    }
}

TEST(PsfFont, Psf1GzippedWithTableAndWithout) {
    TempDir dir;
    std::string problem;
    // Table: glyph 0x41 is U+0041, glyph 0xB0 also stands for U+2593 (dark shade), after a
    // sequence marker that must not count.
    std::vector<std::vector<std::uint16_t>> table(256);
    table[0x41] = {0x41};
    table[0xB0] = {0x2593, 0xFFFE, 0x0041, 0x0301};
    auto with_table = read_psf_file(write_gz(dir, "t.psf.gz", psf1(table)), problem);
    ASSERT_TRUE(with_table) << problem;
    EXPECT_EQ(with_table->glyph_of.at(0x2593), 0xB0);
    EXPECT_EQ(with_table->glyph_of.at(0x41), 0x41) << "the sequence did not take 'A'";
    CellFont cells = CellFont::from_psf(*with_table);
    EXPECT_EQ(cells.row(0xB2, 3), 0x0Du) << "0xB2 (U+2593) from glyph 0xB0 = 0b10110000";

    auto plain = read_psf_file(write_gz(dir, "p.psf.gz", psf1({})), problem);
    ASSERT_TRUE(plain) << problem;
    CellFont order = CellFont::from_psf(*plain);
    EXPECT_EQ(order.row(0x80, 0), 0x01u) << "without a table the font is in the PC's order";
    EXPECT_EQ(order.missing(), 0);
}

TEST(PsfFont, LineAndBlockCharactersTheFontLacksAreDrawn) {
    std::string problem;
    auto font = parse_psf(psf2(2, {{'A'}, {0xFFFD}}), problem);
    ASSERT_TRUE(font) << problem;
    CellFont cells = CellFont::from_psf(*font);
    for (int y = 0; y < 16; ++y) {
        EXPECT_EQ(cells.row(0xDB, y), 0xFFu);               // full block
        EXPECT_EQ(cells.row(0xDF, y), y < 8 ? 0xFFu : 0u);  // upper half
        EXPECT_EQ(cells.row(0xDC, y), y < 8 ? 0u : 0xFFu);  // lower half
        EXPECT_EQ(cells.row(0xDD, y), 0x0Fu);               // left half
        EXPECT_EQ(cells.row(0xDE, y), 0xF0u);               // right half
    }
    EXPECT_EQ(cells.row(0xB1, 0) ^ cells.row(0xB1, 1), 0xFFu) << "medium shade alternates";
    EXPECT_EQ(cells.row(0xC4, 7), 0xFFu) << "a line across the cell's middle";
    EXPECT_EQ(cells.row(0xC4, 0), 0u);
    // Other missing characters show the font's replacement glyph (glyph 1: 0b00000001).
    EXPECT_EQ(cells.row('B', 0), 0x80u);
    EXPECT_GT(cells.missing(), 100);
}

TEST(PsfFont, DamagedFilesAreRefused) {
    std::string problem;
    auto good = psf2(4, {});
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* what;
    } cases[] = {
        {{}, "empty"},
        {{'h', 'e', 'l', 'l', 'o'}, "not a font"},
        {std::vector<std::uint8_t>(good.begin(), good.end() - 1), "cut inside the glyphs"},
        {std::vector<std::uint8_t>(good.begin(), good.begin() + 20), "cut inside the header"},
        {{0x36, 0x04, 0, 16, 1, 2, 3}, "PSF1 cut short"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(parse_psf(c.bytes, problem)) << c.what;
    }
    auto huge = good;
    huge[28] = 200;  // width
    EXPECT_FALSE(parse_psf(huge, problem));
    auto mismatched = good;
    mismatched[20] = 15;  // charsize no longer height x row bytes
    EXPECT_FALSE(parse_psf(mismatched, problem));
}

TEST(ConsoleFont, AFontThatCannotBeReadNamesTheOption) {
    TempDir dir;
    std::string error;
    EXPECT_FALSE(load_console_font(dir.path() + "/none.psf.gz", error));
    EXPECT_EQ(error.rfind("--font=" + dir.path() + "/none.psf.gz: ", 0), 0u) << error;
    std::string junk = dir.file("junk.psf", "not a font at all");
    EXPECT_FALSE(load_console_font(junk, error));
    EXPECT_NE(error.find("--font="), std::string::npos);
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

// Runs read on its own thread; a read still waiting after a while is a failure, and a
// writer opened on each FIFO of fifos lets it go so that the test ends.
template <typename Read>
auto without_waiting(Read read, const std::vector<std::string>& fifos) {
    auto result = std::async(std::launch::async, read);
    if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the read waits on a file that is not a plain file";
        for (const auto& f : fifos) {
            int fd = ::open(f.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
    }
    return result.get();
}

TEST(PsfFont, OnlyAPlainFileIsReadAndAnythingElseIsRefusedWithWhatItIs) {
    TempDir dir;
    dir.fifo("fifo.psf.gz");
    dir.socket("socket.psf");
    dir.dir("dir.psf");
    struct Case {
        std::string path;
        const char* kind;
    } cases[] = {
        {dir.path("fifo.psf.gz"), "a FIFO"},
        {dir.path("socket.psf"), "a socket"},
        {dir.path("dir.psf"), "a directory"},
        {"/dev/zero", "a device"},
    };
    for (const auto& c : cases) {
        std::string problem;
        auto font = without_waiting([&] { return read_psf_file(c.path, problem); },
                                    {dir.path("fifo.psf.gz")});
        EXPECT_FALSE(font) << c.path;
        EXPECT_NE(problem.find(c.kind), std::string::npos) << c.path << ": " << problem;
    }
    // Named with --font, the error says so on one line.
    std::string error;
    auto font = without_waiting([&] { return load_console_font(dir.path("fifo.psf.gz"), error); },
                                {dir.path("fifo.psf.gz")});
    EXPECT_FALSE(font);
    EXPECT_EQ(error, "--font=" + dir.path("fifo.psf.gz") + ": not a plain file: it is a FIFO");
}

// FIFOs under every name the search opens first; the search passes them by and takes the
// plain font after them.
TEST(ConsoleFont, TheSearchPassesByWhatIsNotAPlainFile) {
    TempDir dir;
    std::vector<std::string> fifos;
    for (const char* name : {"default8x16.psfu.gz", "default8x16.psf.gz", "default8x16.psf",
                             "Lat15-VGA16.psf.gz", "Uni2-VGA16.psf.gz"}) {
        dir.fifo(name);
        fifos.push_back(dir.path(name));
    }
    dir.dir("Uni1-VGA16.psf.gz");
    auto font_bytes = psf2(256, {});
    write_gz(dir, "Zz-VGA16.psf.gz", font_bytes);
    const char* before = std::getenv("ZOETIX_FONT_PATH");
    const std::string saved = before ? before : "";
    setenv("ZOETIX_FONT_PATH", dir.path().c_str(), 1);
    std::string error;
    auto font = without_waiting([&] { return load_console_font("", error); }, fifos);
    if (before) {
        setenv("ZOETIX_FONT_PATH", saved.c_str(), 1);
    } else {
        unsetenv("ZOETIX_FONT_PATH");
    }
    ASSERT_TRUE(font) << error;
    // Glyph g of the plain font has every row g: the search took it, not the built-in font.
    EXPECT_EQ(font->row('A', 0), 0x82u) << "bit x is pixel x of the row 0x41";
}

TEST(ConsoleFont, TheSystemFontHasTheCodePagesBlocksAndBoxes) {
    std::string error;
    auto font = load_console_font("", error);
    ASSERT_TRUE(font) << error;
    ASSERT_EQ(font->width(), 8);
    ASSERT_EQ(font->height(), 16);
    for (int y = 0; y < 16; ++y) EXPECT_EQ(font->row(219, y), 0xFFu) << "row " << y;
    // 0xC4 is a horizontal line across the whole cell; 0xB3 a vertical one down the middle.
    bool line = false;
    for (int y = 0; y < 16; ++y) line = line || font->row(0xC4, y) == 0xFFu;
    EXPECT_TRUE(line);
    for (int y = 0; y < 16; ++y) EXPECT_NE(font->row(0xB3, y), 0u) << "row " << y;
    EXPECT_EQ(font->row(' ', 8), 0u);
    EXPECT_NE(font->row('A', 8), 0u);
}

}  // namespace
}  // namespace platform::sdl
