// What changed between two pictures of mode 0x13, in colours: a pixel whose index or whose
// palette entry changed so that it looks different, and no other.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/terminal/picture_changes.h"

namespace {

using platform::FrameRect;
using platform::PictureChanges;
using platform::Vga;

// Background entries 0..63 in a pattern, a box of entry 64 at (100..139, 50..89).
void draw(Vga& vga) {
    vga.set_mode(Vga::kGraphicsMode);
    for (int i = 0; i < 64; ++i) {
        // The red part is the index itself, so no two of these 64 entries share a colour.
        vga.palette()[i * 3] = static_cast<std::uint8_t>(i);
        vga.palette()[i * 3 + 1] = static_cast<std::uint8_t>((i * 5) % 64);
        vga.palette()[i * 3 + 2] = static_cast<std::uint8_t>(63 - i);
    }
    vga.palette()[64 * 3] = 63;
    // Entry 63 comes closest with red 63 and green 315 % 64 = 59, so entry 64 differs from all the
    // background entries.
    vga.palette()[64 * 3 + 1] = 63;
    for (int y = 0; y < Vga::kHeight; ++y) {
        for (int x = 0; x < Vga::kWidth; ++x) {
            const bool box = x >= 100 && x < 140 && y >= 50 && y < 90;
            vga.pixels()[y * Vga::kWidth + x] = static_cast<std::uint8_t>(box ? 64 : (x + y) % 64);
        }
    }
}

// One edit to the drawn picture and the rectangle it should yield. The right and bottom edges lie
// outside: the box at columns 100..139 and rows 50..89 is {100, 50, 140, 90}.
struct ChangeCase {
    const char* name;
    std::function<void(Vga&)> change;
    FrameRect changed;  // empty: nothing looks different
    bool solid = true;  // every row of it changed from its first to its last column
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class Changes : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(Changes, NameThePixelsWhoseColourChangedAndNoOther) {
    Vga vga;
    draw(vga);
    PictureChanges changes;
    // A baseline: with no earlier picture to compare with, this update counts every pixel as
    // changed, so its result is not looked at.
    changes.update(vga);
    GetParam().change(vga);
    changes.update(vga);
    const FrameRect want = GetParam().changed, got = changes.bounds();
    EXPECT_EQ(changes.any(), !want.empty());
    if (!want.empty()) {
        EXPECT_EQ(got.x0, want.x0);
        EXPECT_EQ(got.y0, want.y0);
        EXPECT_EQ(got.x1, want.x1);
        EXPECT_EQ(got.y1, want.y1);
        // Skipped when not solid: there the rows between the changed ones have no change, and a
        // changed row does not span the bounds.
        for (int y = 0; y < Vga::kHeight && GetParam().solid; ++y) {
            const bool inside = y >= want.y0 && y < want.y1;
            EXPECT_EQ(changes.rows()[y].any(), inside) << "row " << y;
            if (inside) {
                EXPECT_EQ(changes.rows()[y].first, want.x0) << "row " << y;
                // A row's last column is part of the change while x1 is not, hence 139 against 140
                // for the box.
                EXPECT_EQ(changes.rows()[y].last, want.x1 - 1) << "row " << y;
            }
        }
    }
    // The update before must have stored the edited picture; if it still compared with the first
    // one, the change would show again here.
    changes.update(vga);
    EXPECT_FALSE(changes.any()) << "the same picture again";
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, Changes,
    ::testing::Values(ChangeCase{"Nothing", [](Vga&) {}, {}},
                      ChangeCase{"TheBoxsPaletteEntry",
                                 [](Vga& v) { v.palette()[64 * 3 + 1] ^= 1; },
                                 {100, 50, 140, 90}},
                      ChangeCase{
                          "AnEntryNoPixelUses", [](Vga& v) { v.palette()[200 * 3] = 17; }, {}},
                      ChangeCase{"AnEntrySetToWhatItWas",
                                 [](Vga& v) {
                                     // Both writes fall between two updates, so only the final
                                     // value, equal to the first, can be seen.
                                     v.palette()[64 * 3] = 9;
                                     v.palette()[64 * 3] = 63;
                                 },
                                 {}},
                      ChangeCase{"AnIndexToAnotherOfTheSameColour",
                                 [](Vga& v) {
                                     // Entry 65 becomes a copy of entry 64 first. The pixel at
                                     // (110, 60) lies in the box, so its index changes from 64 to
                                     // 65 and its colour stays.
                                     for (int k = 0; k < 3; ++k)
                                         v.palette()[65 * 3 + k] = v.palette()[64 * 3 + k];
                                     v.pixels()[60 * Vga::kWidth + 110] = 65;
                                 },
                                 {}},
                      ChangeCase{"AnIndexToAnotherColour",
                                 [](Vga& v) { v.pixels()[7 * Vga::kWidth + 300] = 64; },
                                 {300, 7, 301, 8}},
                      ChangeCase{"AnEntryOnlyInItsHighBitsWhichTheDacIgnores",
                                 [](Vga& v) { v.palette()[64 * 3] |= 128; },
                                 {}},
                      ChangeCase{"TwoCorners",
                                 [](Vga& v) {
                                     // The first pixel had index 0 and the last 518 % 64 = 6, so
                                     // both change colour. Two pixels stretch the bounds over the
                                     // whole picture, which is why this case is not solid.
                                     v.pixels()[0] = 64;
                                     v.pixels()[Vga::kWidth * Vga::kHeight - 1] = 64;
                                 },
                                 {0, 0, Vga::kWidth, Vga::kHeight},
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a valid earlier picture each row is reported from its first to its last column, both for
// a new object and after invalidate().
TEST(ChangesAfterInvalidate, NameEveryPixel) {
    Vga vga;
    draw(vga);
    PictureChanges changes;
    EXPECT_FALSE(changes.valid());
    changes.update(vga);
    EXPECT_TRUE(changes.valid());
    EXPECT_EQ(changes.bounds().x1, Vga::kWidth);
    EXPECT_EQ(changes.bounds().y1, Vga::kHeight);
    changes.invalidate();
    // The picture is the same as at the last update; only the invalidation makes its rows count as
    // changed.
    changes.update(vga);
    for (int y = 0; y < Vga::kHeight; ++y) {
        EXPECT_EQ(changes.rows()[y].first, 0);
        EXPECT_EQ(changes.rows()[y].last, Vga::kWidth - 1);
    }
}

}  // namespace
