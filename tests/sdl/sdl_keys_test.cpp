// Characters typed as text reach the program as code page 437 bytes.

#include "platform/sdl/sdl_keys.h"

#include <gtest/gtest.h>

namespace platform::sdl {
namespace {

TEST(SdlKeys, TextBecomesCodePageBytes) {
    struct Case {
        const char* utf8;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"a", {'a'}},
        {"Zy 1", {'Z', 'y', ' ', '1'}},
        {"\xC3\xA9", {0x82}},      // é
        {"\xE2\x96\x88", {0xDB}},  // full block
        {"\xE2\x82\xAC", {}},      // the euro sign: not in the code page
        {"\x7F\x01", {}},          // control characters come from key presses
        {"\xC3", {}},              // cut short
        {"\x80q", {'q'}},          // a stray continuation byte
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> got;
        for (Key k : dos_keys_for_text(c.utf8)) {
            EXPECT_EQ(k.scan, 0);
            got.push_back(k.ascii);
        }
        EXPECT_EQ(got, c.bytes) << c.utf8;
    }
}

}  // namespace
}  // namespace platform::sdl
