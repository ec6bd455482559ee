/*
 * Checks the code page 437 conversion in both directions, and the UTF-8 encoder on one character
 * of each encoded length from one to four bytes.
 */
#include "platform/machine/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace platform {
namespace {

TEST(Cp437, EveryByteShowsAsItsOwnCharacterAndTheUpperHalfMapsBack) {
    std::set<char32_t> seen;
    for (int b = 0; b < 256; ++b) seen.insert(cp437_to_unicode(static_cast<std::uint8_t>(b)));
    // 0x00 and 0x20 both show as a space; every other byte has a character of its own.
    EXPECT_EQ(seen.size(), 255u);
    for (int b = 0x80; b < 0x100; ++b) {
        EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<std::uint8_t>(b))), b) << b;
    }
    // The way back is expected to cover the upper half alone, so an ASCII letter gives -1 just as
    // a character outside the code page does.
    EXPECT_EQ(unicode_to_cp437(U'A'), -1);
    EXPECT_EQ(unicode_to_cp437(U'€'), -1);
}

TEST(Cp437, GraphicCharactersOfTheControlCodesAndTheBoxes) {
    struct {
        std::uint8_t byte;
        char32_t shown;
    } cases[] = {{0x00, U' '}, {0x01, U'☺'}, {0x0D, U'♪'}, {0x10, U'►'}, {0x1B, U'←'},
                 {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x9E, U'₧'}, {0xB0, U'░'}, {0xC9, U'╔'},
                 {0xDB, U'█'}, {0xE1, U'ß'}, {0xE6, U'µ'}, {0xFE, U'■'}, {0xFF, U'\u00A0'}};
    // The byte is printed as an int because a uint8_t would go to the failure message as a raw
    // character.
    for (auto c : cases) EXPECT_EQ(cp437_to_unicode(c.byte), c.shown) << int(c.byte);
}

TEST(Cp437, Utf8EncodingOfEachLength) {
    std::string s;
    append_utf8(s, U'A');
    append_utf8(s, U'ß');
    append_utf8(s, U'█');
    append_utf8(s, U'\U0001F600');
    EXPECT_EQ(s, "A\xC3\x9F\xE2\x96\x88\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace platform
