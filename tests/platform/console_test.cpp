/*
 * Drives the DOS-style console calls against a headless machine and checks the resulting screen
 * cells, cursor, echoed key or thrown status. The dos:: calls take no machine argument, so the
 * fixture keeps one alive around each test and its machine_ reference looks at the result.
 */
#include <gtest/gtest.h>

#include "headless_machine.h"
#include "platform/dos/dos.h"

namespace platform {
namespace {

class Console : public ::testing::Test {
  protected:
    zoetix::testing::HeadlessMachine headless_{"/", KeyScript{}.key('z')};
    // Must stay below headless_: members initialise in declaration order.
    Platform& machine_ = headless_.machine();
};

TEST_F(Console, CprintfConversions) {
    dos::gotoxy(1, 2);
    dos::cprintf("%s|%d|%c|%d%%", "ab", -42, 'x', 7);
    // The text is 11 characters; the three blanks show nothing follows it.
    EXPECT_EQ(machine_.screen.row_text(2).substr(0, 14), "ab|-42|x|7%   ");
}

TEST_F(Console, CprintfWritesInCurrentAttribute) {
    dos::textcolor(4);
    dos::highvideo();
    dos::gotoxy(50, 1);
    dos::cprintf("Current: %d\n\r", 3);
    EXPECT_EQ(machine_.screen.cell(50, 1), (Cell{'C', 0x0C}));
    // "Current: " takes nine columns, so the digit lands at 50 + 9.
    EXPECT_EQ(machine_.screen.cell(59, 1), (Cell{'3', 0x0C}));
    EXPECT_EQ(dos::wherey(), 2);
    EXPECT_EQ(dos::wherex(), 1);
}

TEST_F(Console, GetcheEchoesAtTheCursor) {
    dos::gotoxy(16, 24);
    EXPECT_EQ(dos::getche(), 'z');
    EXPECT_EQ(machine_.screen.cell(16, 24).ch, 'z');
}

TEST_F(Console, ExitThrowsTheStatus) {
    try {
        dos::exit(1);
        FAIL();
    } catch (const dos::ProgramExit& e) {
        EXPECT_EQ(e.status, 1);
    }
}

TEST_F(Console, PutsInTextModeWritesALine) {
    dos::gotoxy(1, 5);
    dos::puts("Can't find file");
    EXPECT_EQ(machine_.screen.row_text(5).substr(0, 15), "Can't find file");
    EXPECT_EQ(dos::wherey(), 6);
    ASSERT_EQ(machine_.printed().size(), 1u);
}

}  // namespace
}  // namespace platform
