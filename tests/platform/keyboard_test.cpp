/*
 * Checks the key queue from both ends. Keys enter through push, which has no limit, or through
 * type, which takes a time and refuses keys once fifteen wait. They leave through read_code, which
 * splits an extended key in two, or read_key, which returns it whole.
 */
#include "platform/machine/keyboard.h"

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
    // The scan code sits in the high byte, giving 0x4F00.
    EXPECT_EQ(k.read_key(), 0x4F << 8);
    EXPECT_EQ(k.read_key(), ' ');
    EXPECT_FALSE(k.waiting());
}

TEST(Keyboard, TypedKeysFillFifteenSlotsAndTheRestOfABurstIsDroppedWithOneBeep) {
    Keyboard k;
    for (int i = 0; i < 14; ++i)
        EXPECT_TRUE(k.type(character(static_cast<std::uint8_t>('a' + i)), 0));
    EXPECT_TRUE(k.type(extended(scan::kUp), 0));  // an extended key takes one slot
    EXPECT_FALSE(k.take_beep());
    EXPECT_FALSE(k.type(character('x'), 1));
    EXPECT_TRUE(k.take_beep());
    for (int t = 2; t < 400; t += 50) EXPECT_FALSE(k.type(character('y'), t));
    // The first take_beep cleared the request, and later drops in the burst do not renew it.
    EXPECT_FALSE(k.take_beep()) << "one beep for a burst";
    EXPECT_EQ(k.size(), 15u);

    for (int i = 0; i < 14; ++i) k.read_key();
    EXPECT_EQ(k.read_code(), 0);  // the Up key: its scan code is owed, out of the buffer
    // All fifteen slots are free although a scan code is still owed.
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(k.type(character('z'), 450));
    EXPECT_FALSE(k.type(character('z'), 460));
    EXPECT_FALSE(k.take_beep()) << "still the same burst";
    EXPECT_EQ(k.read_code(), 0x48);
    // The read just above took the owed scan code, so it freed no slot.
    EXPECT_FALSE(k.type(character('z'), 460 + Keyboard::kBurstGapMs)) << "the buffer is full";
    EXPECT_TRUE(k.take_beep()) << "a new burst";
    EXPECT_EQ(k.read_key(), 'z');
}

TEST(Keyboard, KeysOfAScriptAreNotBounded) {
    Keyboard k;
    for (int i = 0; i < 100; ++i) k.push(character('a'));
    EXPECT_EQ(k.size(), 100u);
    EXPECT_FALSE(k.take_beep());
}

}  // namespace
}  // namespace platform
