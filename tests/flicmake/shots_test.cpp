// The frames read made into the file's frames: RGB frames' shared palette in the order the
// colours are met, and the colour table behind it well past a palette's size.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "colour_index.h"
#include "shots.h"

namespace flicmaketest {
namespace {

using flicmake::ColourIndex;
using flicmake::MakeOptions;
using flicmake::ReadFrame;

TEST(ColourIndex, NumbersEachColourInTheOrderMetAsItGrows) {
    ColourIndex index;
    // Scattered colours, enough for the table to grow several times.
    const auto colour = [](std::uint32_t n) { return (n * 2654435761u) & 0xFFFFFF; };
    constexpr std::uint32_t kColours = 100000;
    for (std::uint32_t n = 0; n < kColours; ++n) {
        const ColourIndex::Found f = index.add(colour(n));
        ASSERT_TRUE(f.added) << n;
        ASSERT_EQ(f.index, static_cast<int>(n));
    }
    EXPECT_EQ(index.size(), kColours);
    for (std::uint32_t n = 0; n < kColours; n += 7) {
        const ColourIndex::Found f = index.add(colour(n));
        EXPECT_FALSE(f.added) << n;
        EXPECT_EQ(f.index, static_cast<int>(n));
    }
    EXPECT_EQ(index.size(), kColours);
}

ReadFrame rgb_frame(const std::string& name, int width, int height,
                    const std::vector<std::uint8_t>& pixels) {
    ReadFrame f;
    f.name = name;
    f.width = width;
    f.height = height;
    f.pixels = pixels;
    return f;
}

TEST(Shots, RgbFramesShareOnePaletteInTheOrderTheColoursAreMet) {
    // Runs of one colour, a colour back after another, and an indexed frame among them.
    std::vector<ReadFrame> frames = {
        rgb_frame("a", 4, 1, {9, 9, 9, 9, 9, 9, 200, 0, 4, 9, 9, 9}),
        rgb_frame("b", 4, 1, {200, 0, 4, 1, 2, 3, 1, 2, 3, 9, 9, 9}),
    };
    ReadFrame indexed;
    indexed.name = "c";
    indexed.width = 4;
    indexed.height = 1;
    indexed.indexed = true;
    indexed.pixels = {0, 1, 1, 0};
    indexed.palette[0] = 1, indexed.palette[1] = 2, indexed.palette[2] = 3;
    indexed.palette[3] = 5, indexed.palette[4] = 5, indexed.palette[5] = 5;
    frames.push_back(indexed);
    std::vector<std::string> notes;
    std::string problem;
    const auto shots = flicmake::make_shots(frames, MakeOptions{}, notes, problem);
    ASSERT_TRUE(shots.has_value()) << problem;
    ASSERT_EQ(shots->size(), 3u);
    EXPECT_EQ((*shots)[0].image.pixels, (std::vector<std::uint8_t>{0, 0, 1, 0}));
    EXPECT_EQ((*shots)[1].image.pixels, (std::vector<std::uint8_t>{1, 2, 2, 0}));
    EXPECT_EQ((*shots)[2].image.pixels, (std::vector<std::uint8_t>{2, 3, 3, 2}));
    const std::vector<std::uint8_t> want = {9, 9, 9, 200, 0, 4, 1, 2, 3, 5, 5, 5};
    for (const auto& shot : *shots) {
        EXPECT_TRUE(std::equal(want.begin(), want.end(), shot.palette.begin()));
        EXPECT_TRUE(std::all_of(shot.palette.begin() + 12, shot.palette.end(),
                                [](std::uint8_t c) { return c == 0; }));
    }
    EXPECT_TRUE(notes.empty());
}

TEST(Shots, AnFliColourSixBitsCannotHoldIsNamedAtItsFirstPixelAndFittedOnce) {
    // 320x200: black, then from pixel (3, 1) on a colour of 8 bits, then another, then the
    // first again.
    std::vector<std::uint8_t> rgb(3 * 320 * 200, 0);
    for (std::size_t i = 320 + 3; i < 320 + 10; ++i) rgb[3 * i] = 1;
    for (std::size_t i = 320 + 10; i < 320 + 12; ++i) rgb[3 * i + 1] = 2;
    for (std::size_t i = 320 + 12; i < 320 + 14; ++i) rgb[3 * i] = 1;
    MakeOptions options;
    options.type = flicwriter::kFli;
    std::vector<std::string> notes;
    std::string problem;
    std::vector<ReadFrame> frames = {rgb_frame("f", 320, 200, rgb)};
    EXPECT_FALSE(flicmake::make_shots(frames, options, notes, problem).has_value());
    EXPECT_EQ(problem,
              "f, pixel (3, 1): colour #010000, which an FLI's 6 bits a component cannot hold "
              "(--fit takes the nearest)");

    options.fit = true;
    frames = {rgb_frame("f", 320, 200, rgb), rgb_frame("g", 320, 200, rgb)};
    problem.clear();
    const auto shots = flicmake::make_shots(frames, options, notes, problem);
    ASSERT_TRUE(shots.has_value()) << problem;
    EXPECT_EQ(notes, (std::vector<std::string>{"2 colours moved to their nearest 6-bit colour "
                                               "(--fit)"}));
    // Both move to black, the nearest 6-bit colour: one palette entry for all.
    for (const auto& shot : *shots) {
        EXPECT_TRUE(std::all_of(shot.image.pixels.begin(), shot.image.pixels.end(),
                                [](std::uint8_t p) { return p == 0; }));
    }
}

// With --fit, the border around an indexed frame smaller than 320x200 is black: the first
// palette entry that is black, else the entry nearest black (the palette is kept as read), with
// a note.
TEST(Shots, FitBordersAnIndexedFrameInBlack) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> entries;  // R, G, B from entry 0 on; the rest as given by fill
        bool fill_grey;  // entries past those given: grey (6-bit exact), none black
        std::uint8_t border;
        std::vector<std::string> notes;
    };
    const std::string centred = "frames of 2x2 centred to 320x200 (--fit)";
    const std::vector<Case> cases = {
        {"entry 0 black", {0, 0, 0, 255, 255, 255}, false, 0, {centred}},
        {"entry 0 white, a later one black",
         {255, 255, 255, 255, 0, 0, 0, 0, 0},
         true,
         2,
         {centred}},
        {"none black: the darkest",
         {255, 255, 255, 255, 0, 0, 4, 8, 4},
         true,
         2,
         {centred,
          "the border of 1 frame in its palette's colour nearest black, none being black "
          "(--fit)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadFrame f;
        f.name = "f";
        f.width = 2;
        f.height = 2;
        f.indexed = true;
        f.pixels = {0, 1, 1, 0};
        for (std::size_t i = 0; i < 256 * 3; ++i) {
            f.palette[i] = i < c.entries.size() ? c.entries[i] : c.fill_grey ? 130 : 0;
        }
        MakeOptions options;
        options.type = flicwriter::kFli;
        options.fit = true;
        std::vector<ReadFrame> frames = {f};
        std::vector<std::string> notes;
        std::string problem;
        const auto shots = flicmake::make_shots(frames, options, notes, problem);
        ASSERT_TRUE(shots.has_value()) << problem;
        const auto& pixels = (*shots)[0].image.pixels;
        ASSERT_EQ(pixels.size(), 320u * 200u);
        EXPECT_EQ(pixels[0], c.border);
        EXPECT_EQ(pixels[320 * 200 - 1], c.border);
        EXPECT_EQ(pixels[99 * 320 + 159], 0);  // the frame itself, centred
        EXPECT_EQ(pixels[99 * 320 + 160], 1);
        EXPECT_EQ(pixels[100 * 320 + 159], 1);
        EXPECT_EQ(pixels[100 * 320 + 160], 0);
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), c.border),
                  320 * 200 - 4 + (c.border == 0 ? 2 : 0));
        EXPECT_EQ(notes, c.notes);
    }
}

}  // namespace
}  // namespace flicmaketest
