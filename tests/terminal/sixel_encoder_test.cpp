// Sixel images of the framebuffer as a terminal decodes them: every pixel of the image, or
// of the part asked for, has the colour of the framebuffer pixel under it, and a part
// leaves every other pixel as it was, its last band cut short included.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "fake_terminal.h"
#include "platform/terminal/colours.h"
#include "platform/terminal/cursor_moves.h"
#include "platform/terminal/picture_encoders.h"

namespace {

using platform::PixelRect;
using platform::Vga;

constexpr int kCell = 10;  // square cells, so that a part's place is one cell's corner

// Noise over every colour, and a palette of its own, from a seed; paired: each even entry
// and the odd one after it are one colour, which takes one register.
void draw_noise(Vga& vga, unsigned seed, bool paired = false) {
    vga.set_mode(Vga::kGraphicsMode);
    std::mt19937 rng(seed);
    for (int i = 0; i < 256 * 3; ++i) vga.palette()[i] = static_cast<std::uint8_t>(rng() % 64);
    for (int i = 1; i < 256 && paired; i += 2) {
        for (int k = 0; k < 3; ++k) vga.palette()[i * 3 + k] = vga.palette()[(i - 1) * 3 + k];
    }
    for (int i = 0; i < Vga::kWidth * Vga::kHeight; ++i) {
        vga.pixels()[i] = static_cast<std::uint8_t>(rng());
    }
}

// Sixel colours are percentages: within 2 of the DAC's 8-bit value.
bool near(std::uint32_t a, std::uint32_t b) {
    for (int shift = 0; shift <= 16; shift += 8) {
        if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > 2) return false;
    }
    return true;
}

std::uint32_t colour_at(const Vga& vga, int x, int y, int width, int height) {
    const std::uint8_t* p =
        vga.palette() + vga.pixel(x * Vga::kWidth / width, y * Vga::kHeight / height) * 3;
    return std::uint32_t(platform::dac_to_8bit(p[0])) << 16 |
           std::uint32_t(platform::dac_to_8bit(p[1])) << 8 | platform::dac_to_8bit(p[2]);
}

struct EncodeCase {
    const char* name;
    int width, height;  // the whole image
    PixelRect part;     // drawn over it from another frame; empty: none
    bool paired = false;
};

void PrintTo(const EncodeCase& c, std::ostream* os) {
    *os << c.name;
}

class SixelEncoding : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(SixelEncoding, TheTerminalShowsTheFramebufferPixelForPixel) {
    const EncodeCase& c = GetParam();
    term_test::FakeTerminal t(110, 80);
    t.set_cell_size(kCell, kCell);
    Vga before, after;
    draw_noise(before, 1, c.paired);
    draw_noise(after, 2, c.paired);
    std::string out = "\x1b[?1049h";
    platform::append_cursor_position(out, 0, 0);
    platform::append_sixel(out, before, c.width, c.height);
    const PixelRect r = c.part;
    const bool part = r.x1 > r.x0;
    if (part) {
        platform::append_cursor_position(out, r.x0 / kCell, r.y0 / kCell);
        platform::append_sixel(out, after, c.width, c.height, r);
    }
    t.feed(out);
    int wrong = 0;
    std::string first;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const bool inside = part && x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
            const std::uint32_t want = colour_at(inside ? after : before, x, y, c.width, c.height);
            if (!near(t.sixel_pixel(x, y), want)) {
                if (wrong++ == 0) first = std::to_string(x) + "," + std::to_string(y);
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "the first at " << first;
    if (c.paired) {
        EXPECT_EQ(out.find("#128;2;"), std::string::npos) << "a register for each index";
    }
    EXPECT_EQ(out.find("\x1b\\", out.size() - 2), out.size() - 2) << "not ended";
}

INSTANTIATE_TEST_SUITE_P(
    Images, SixelEncoding,
    ::testing::Values(EncodeCase{"Whole512x384", 512, 384, {}},
                      EncodeCase{"WholeLargerThanTheFramebuffer1000x750", 1000, 750, {}},
                      EncodeCase{"WholeSmallerThanTheFramebuffer200x126", 200, 126, {}},
                      EncodeCase{"APartWithItsLastBandCutShort", 640, 480, {30, 40, 330, 87}},
                      EncodeCase{"APartOneColumnWide", 640, 480, {630, 0, 631, 480}},
                      EncodeCase{"APartOneRowHigh", 640, 480, {0, 470, 640, 471}},
                      EncodeCase{"TwoIndicesOfEveryColour", 512, 384, {100, 100, 400, 300}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
