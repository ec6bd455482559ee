#include "platform/keyboard.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Keyboard, ExtendedKeyComesInTwoReadsThroughGetchAndOneThroughBios) {
    Keyboard k;
    k.push(extended(scan::kUp));
    k.push(character('O'));
    EXPECT_TRUE(k.waiting());
    EXPECT_EQ(k.read_code(), 0);
    EXPECT_TRUE(k.waiting());  // the scan code is still pending
    EXPECT_EQ(k.read_code(), 0x48);
    EXPECT_EQ(k.read_code(), 'O');
    EXPECT_FALSE(k.waiting());

    k.push(extended(scan::kEnd));
    k.push(character(' '));
    EXPECT_EQ(k.read_key(), 0x4F << 8);
    EXPECT_EQ(k.read_key(), ' ');
    EXPECT_FALSE(k.waiting());
}

}  // namespace
}  // namespace platform
