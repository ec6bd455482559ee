// flicmake's PNG reader on every kind of PNG, written with libpng: indexed pictures keep their
// indices, and everything else becomes 8-bit colours with its alpha laid over black.

#include "png_input.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "temp_dir.h"
#include "test_files.h"

namespace flicmaketest {
namespace {

using flicmake::ReadFrame;
using zoetix::testing::TempDir;

Png png_of(int width, int height, int colour_type, int bit_depth,
           std::vector<std::uint16_t> samples, std::vector<std::uint16_t> transparent = {}) {
    Png png;
    png.width = width;
    png.height = height;
    png.colour_type = colour_type;
    png.bit_depth = bit_depth;
    png.samples = std::move(samples);
    png.transparent = std::move(transparent);
    return png;
}

ReadFrame read(const Png& png, std::string& problem) {
    TempDir dir;
    const std::string path = dir.path("in.png");
    write_png(path, png);
    ReadFrame frame;
    EXPECT_TRUE(flicmake::read_png(path, frame, problem)) << problem;
    return frame;
}

struct ColourCase {
    const char* what;
    Png png;
    std::vector<std::uint8_t> rgb;
};

// 16-bit samples keep their high byte, fewer than 8 bits are spread over 0 to 255, and the
// tRNS colour (compared at the file's own depth) is black.
TEST(PngInput, EveryKindOfColourBecomes8BitColoursOverBlack) {
    const int grey = PNG_COLOR_TYPE_GRAY, grey_alpha = PNG_COLOR_TYPE_GRAY_ALPHA;
    const int rgb = PNG_COLOR_TYPE_RGB, rgba = PNG_COLOR_TYPE_RGB_ALPHA;
    const ColourCase cases[] = {
        {"8-bit RGB", png_of(2, 1, rgb, 8, {1, 2, 3, 250, 128, 0}), {1, 2, 3, 250, 128, 0}},
        {"16-bit RGB",
         png_of(2, 1, rgb, 16, {0x1234, 0xFF00, 0x00FF, 0xFFFF, 0x80FF, 0x0101}),
         {0x12, 0xFF, 0x00, 0xFF, 0x80, 0x01}},
        {"16-bit RGBA",
         png_of(2, 1, rgba, 16, {0xFFFF, 0x8000, 0x4000, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0x80FF}),
         {255, 128, 64, 128, 128, 128}},
        {"8-bit RGBA",
         png_of(2, 1, rgba, 8, {9, 8, 7, 0, 200, 100, 50, 51}),
         {0, 0, 0, 40, 20, 10}},
        {"8-bit grey", png_of(3, 1, grey, 8, {0, 77, 255}), {0, 0, 0, 77, 77, 77, 255, 255, 255}},
        {"grey and alpha",
         png_of(3, 1, grey_alpha, 8, {200, 255, 200, 0, 100, 51}),
         {200, 200, 200, 0, 0, 0, 20, 20, 20}},
        {"16-bit grey", png_of(2, 1, grey, 16, {0xABCD, 0x00FF}), {0xAB, 0xAB, 0xAB, 0, 0, 0}},
        {"16-bit grey and alpha",
         png_of(2, 1, grey_alpha, 16, {0xFFFF, 0x7FFF, 0x10FF, 0xFF00}),
         {127, 127, 127, 16, 16, 16}},
        {"1-bit grey", png_of(3, 1, grey, 1, {1, 0, 1}), {255, 255, 255, 0, 0, 0, 255, 255, 255}},
        {"2-bit grey",
         png_of(4, 1, grey, 2, {0, 1, 2, 3}),
         {0, 0, 0, 85, 85, 85, 170, 170, 170, 255, 255, 255}},
        {"4-bit grey", png_of(3, 1, grey, 4, {0, 5, 15}), {0, 0, 0, 85, 85, 85, 255, 255, 255}},
        {"grey with tRNS",
         png_of(3, 1, grey, 8, {10, 20, 10}, {20}),
         {10, 10, 10, 0, 0, 0, 10, 10, 10}},
        {"4-bit grey with tRNS", png_of(2, 1, grey, 4, {3, 7}, {7}), {51, 51, 51, 0, 0, 0}},
        {"16-bit grey with tRNS, which all 16 bits must match",
         png_of(2, 1, grey, 16, {0x1200, 0x1234}, {0x1234}),
         {0x12, 0x12, 0x12, 0, 0, 0}},
        {"RGB with tRNS", png_of(2, 1, rgb, 8, {1, 2, 3, 4, 5, 6}, {4, 5, 6}), {1, 2, 3, 0, 0, 0}},
        {"16-bit RGB with tRNS",
         png_of(2, 1, rgb, 16, {0x0101, 0x0202, 0x0303, 0x0100, 0x0202, 0x0303},
                {0x0101, 0x0202, 0x0303}),
         {0, 0, 0, 1, 2, 3}},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string problem;
        const ReadFrame frame = read(c.png, problem);
        EXPECT_FALSE(frame.indexed);
        EXPECT_EQ(frame.width, c.png.width);
        EXPECT_EQ(frame.height, c.png.height);
        EXPECT_EQ(frame.pixels, c.rgb);
    }
}

// Adam7 spreads a picture's pixels over seven passes: they come back where they were.
TEST(PngInput, InterlacedPicturesComeBackWhole) {
    Png grey = png_of(9, 9, PNG_COLOR_TYPE_GRAY, 8, {});
    grey.interlaced = true;
    std::vector<std::uint8_t> want;
    for (int i = 0; i < 81; ++i) {
        grey.samples.push_back(static_cast<std::uint16_t>(3 * i));
        want.insert(want.end(), 3, static_cast<std::uint8_t>(3 * i));
    }
    std::string problem;
    EXPECT_EQ(read(grey, problem).pixels, want);

    std::vector<std::uint8_t> indices;
    for (int i = 0; i < 81; ++i) indices.push_back(static_cast<std::uint8_t>(i * 7 % 5 % 4));
    Png indexed = png_of(9, 9, PNG_COLOR_TYPE_PALETTE, 2, {indices.begin(), indices.end()});
    indexed.interlaced = true;
    indexed.palette = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0};
    const ReadFrame frame = read(indexed, problem);
    EXPECT_TRUE(frame.indexed);
    EXPECT_EQ(frame.pixels, indices);
}

// An indexed picture keeps its indices; tRNS's alphas lay its palette's colours over black, as
// they do every other kind's. An index past the palette (which libpng only warns of) is kept
// too, and shows the black the palette is past its entries.
TEST(PngInput, IndexedPicturesKeepTheirIndicesWithTheirTransparentColoursOverBlack) {
    Png png = png_of(5, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2, 1, 3}, {0, 128});
    png.palette = {10, 20, 30, 200, 100, 50, 255, 255, 255};
    std::string problem;
    const ReadFrame frame = read(png, problem);
    EXPECT_TRUE(frame.indexed);
    EXPECT_EQ(frame.pixels, (std::vector<std::uint8_t>{0, 1, 2, 1, 3}));
    const std::vector<std::uint8_t> palette(frame.palette.begin(), frame.palette.begin() + 12);
    EXPECT_EQ(palette, (std::vector<std::uint8_t>{0, 0, 0, 100, 50, 25, 255, 255, 255, 0, 0, 0}));
}

TEST(PngInput, APictureLargerThanZoetixPlaysIsRefused) {
    TempDir dir;
    const std::string path = dir.path("big.png");
    const Png big = png_of(4097, 4096, PNG_COLOR_TYPE_GRAY, 1,
                           std::vector<std::uint16_t>(std::size_t{4097} * 4096, 0));
    write_png(path, big);
    ReadFrame frame;
    std::string problem;
    EXPECT_FALSE(flicmake::read_png(path, frame, problem));
    EXPECT_EQ(problem, path + " is 4097x4096, larger than zoetix plays");
}

}  // namespace
}  // namespace flicmaketest
