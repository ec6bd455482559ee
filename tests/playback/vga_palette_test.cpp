// The VGA's own colours: what a mode set to 0x13 loads, what a file that sets no colour is
// shown in, and the colour of the players' messages on the graphics screen.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "flicwriter/file.h"
#include "platform/dos/dos.h"
#include "platform/machine/vga_text.h"
#include "play_machine.h"
#include "playback/playback.h"
#include "playback/single_play.h"

namespace zoetix::testing {
namespace {

using Rgb = std::array<int, 3>;

Rgb entry(const std::uint8_t* palette, int index) {
    return {palette[3 * index], palette[3 * index + 1], palette[3 * index + 2]};
}

// The VGA BIOS's colour registers after a mode set to 0x13, as its documentation lists them.
const Rgb kEga[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x2A}, {0x00, 0x2A, 0x00}, {0x00, 0x2A, 0x2A},
    {0x2A, 0x00, 0x00}, {0x2A, 0x00, 0x2A}, {0x2A, 0x15, 0x00}, {0x2A, 0x2A, 0x2A},
    {0x15, 0x15, 0x15}, {0x15, 0x15, 0x3F}, {0x15, 0x3F, 0x15}, {0x15, 0x3F, 0x3F},
    {0x3F, 0x15, 0x15}, {0x3F, 0x15, 0x3F}, {0x3F, 0x3F, 0x15}, {0x3F, 0x3F, 0x3F},
};
const int kGreys[16] = {0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                        0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};
// Some points of the hue ramps: the first ramp's blue, magenta, red, yellow, green, cyan and
// its last hue; the first entries of the paler and darker ramps; the blacks at the end.
const std::pair<int, Rgb> kRamps[] = {
    {32, {0x00, 0x00, 0x3F}},  {33, {0x10, 0x00, 0x3F}},  {36, {0x3F, 0x00, 0x3F}},
    {40, {0x3F, 0x00, 0x00}},  {44, {0x3F, 0x3F, 0x00}},  {48, {0x00, 0x3F, 0x00}},
    {52, {0x00, 0x3F, 0x3F}},  {55, {0x00, 0x10, 0x3F}},  {56, {0x1F, 0x1F, 0x3F}},
    {80, {0x2D, 0x2D, 0x3F}},  {104, {0x00, 0x00, 0x1C}}, {128, {0x0E, 0x0E, 0x1C}},
    {152, {0x14, 0x14, 0x1C}}, {176, {0x00, 0x00, 0x10}}, {200, {0x08, 0x08, 0x10}},
    {224, {0x0B, 0x0B, 0x10}}, {247, {0x0B, 0x0C, 0x10}}, {248, {0, 0, 0}},
    {255, {0, 0, 0}},
};

void expect_default_palette(const std::uint8_t* palette) {
    for (int i = 0; i < 16; ++i) EXPECT_EQ(entry(palette, i), kEga[i]) << "EGA colour " << i;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(entry(palette, 16 + i), (Rgb{kGreys[i], kGreys[i], kGreys[i]})) << "grey " << i;
    }
    for (const auto& [index, rgb] : kRamps) EXPECT_EQ(entry(palette, index), rgb) << index;
}

TEST(VgaPalette, EveryModeSetTo13LoadsTheDefaultColours) {
    PlayMachine m;
    dos::dos_set_vmode(0x13);
    expect_default_palette(m.machine->vga.palette());
    // A file's colours go with the next mode set.
    for (int i = 0; i < 256 * 3; ++i) m.machine->vga.palette()[i] = 7;
    dos::dos_set_vmode(0x03);
    dos::dos_set_vmode(0x13);
    expect_default_palette(m.machine->vga.palette());
    dos::dos_set_vmode(0x13);
    expect_default_palette(m.machine->vga.palette());
}

// One frame: a FLI_COPY image of colours 1, 9 and 14, and no colour chunk.
flicwriter::File colourless(std::uint16_t type, std::uint16_t width, std::uint16_t height) {
    flicwriter::File file;
    file.type = type;
    file.width = width;
    file.height = height;
    file.speed = type == flicwriter::kFli ? 5 : 50;
    flicwriter::Chunk copy{flicwriter::kFliCopy, flicwriter::Bytes(std::size_t{width} * height, 1)};
    copy.data[1] = 9;
    copy.data[2] = 14;
    file.frames.push_back({{copy}});
    return file;
}

TEST(VgaPalette, AFileWhoseFirstFrameSetsNoColourShowsTheDefaultColours) {
    struct Case {
        const char* name;
        std::uint16_t type, width, height;
        int x, y;  // where the image's first pixel lands
    };
    const Case cases[] = {
        {"A.FLI", flicwriter::kFli, 320, 200, 0, 0},
        {"B.FLC", flicwriter::kFlc, 320, 200, 0, 0},
        {"C.FLC", flicwriter::kFlc, 100, 50, 110, 75},
        {"D.FLC", flicwriter::kFli, 320, 200, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayMachine m;
        m.write(c.name, colourless(c.type, c.width, c.height));
        playonce(c.name);
        ASSERT_EQ(m.frames().size(), 1u);
        const auto& shown = m.frames()[0];
        expect_default_palette(shown.palette.data());
        EXPECT_EQ(shown.pixels[c.y * 320 + c.x], 1);
        EXPECT_EQ(shown.pixels[c.y * 320 + c.x + 1], 9);
        EXPECT_EQ(shown.pixels[c.y * 320 + c.x + 2], 14);
    }
}

TEST(VgaPalette, AFilesOwnColoursReplaceTheDefaultOnes) {
    PlayMachine m;
    m.write("A.FLC", flc_file(1, 40));
    playonce("A.FLC");
    ASSERT_EQ(m.frames().size(), 1u);
    // Its first frame sets all 256 colours: colour 1 as (1, 63, 0), every other black.
    EXPECT_EQ(entry(m.frames()[0].palette.data(), 1), (Rgb{1, 63, 0}));
    EXPECT_EQ(entry(m.frames()[0].palette.data(), 15), (Rgb{0, 0, 0}));
    EXPECT_EQ(entry(m.frames()[0].palette.data(), 40), (Rgb{0, 0, 0}));
}

// Inside a tagged sequence the mode found is 0x13: an FLI failure is drawn on the graphics
// screen after the play's own switch back, in white whatever the file before had set.
TEST(VgaPalette, AnFliMessageOnTheGraphicsScreenIsWhite) {
    PlayMachine m;
    m.write("BAD.FLI", flc_file(1, 40));  // an FLC under an FLI name
    dos::dos_set_vmode(0x13);
    for (int i = 0; i < 256 * 3; ++i) m.machine->vga.palette()[i] = 0;
    playit("BAD.FLI");
    const platform::Vga& vga = m.machine->vga;
    ASSERT_EQ(m.machine->printed(), (std::vector<std::string>{"Not correct type of file"}));
    EXPECT_EQ(vga.mode(), 0x13);
    EXPECT_EQ(entry(vga.palette(), platform::kVgaTextColour), (Rgb{63, 63, 63}));
    int lit = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) lit += vga.pixel(x, y) == platform::kVgaTextColour ? 1 : 0;
    }
    EXPECT_GT(lit, 0);  // the N
}

}  // namespace
}  // namespace zoetix::testing
