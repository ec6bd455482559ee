/*
 * Checks the 80 by 25 text screen: cursor movement, colour attributes, wrapping and scrolling.
 * Positions are given as column then row, both from 1. Colour calls edit a current attribute,
 * which write and clrscr put into cells, whereas put_stdout changes characters only.
 */
#include "platform/machine/textscreen.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(TextScreen, ClearFillsInCurrentAttributeAndHomesCursor) {
    TextScreen s;
    s.textbackground(1);
    s.textcolor(15);
    s.gotoxy(10, 10);
    s.clrscr();
    // Background 1 goes in the high four bits and foreground 15 in the low four: 0x1F.
    EXPECT_EQ(s.cell(1, 1), (Cell{' ', 0x1F}));
    EXPECT_EQ(s.cell(80, 25), (Cell{' ', 0x1F}));
    EXPECT_EQ(s.col(), 1);
    EXPECT_EQ(s.row(), 1);
}

TEST(TextScreen, GotoxyOffScreenIsIgnored) {
    struct Case {
        int col, row;
    };
    // The first four cases are one step past each edge. The cursor must stay at 7, 9 rather than
    // be clamped to the edge.
    for (Case c : {Case{0, 5}, Case{81, 5}, Case{5, 0}, Case{5, 26}, Case{-1, -1}}) {
        TextScreen s;
        s.gotoxy(7, 9);
        s.gotoxy(c.col, c.row);
        EXPECT_EQ(s.col(), 7) << c.col << "," << c.row;
        EXPECT_EQ(s.row(), 9) << c.col << "," << c.row;
    }
}

TEST(TextScreen, ColourCalls) {
    struct Case {
        const char* what;
        void (*apply)(TextScreen&);
        std::uint8_t expected;
    };
    const Case cases[] = {
        {"textcolor keeps background",
         [](TextScreen& s) {
             // Only the 4 in the high half survives: 0x40 with colour 14 gives 0x4E.
             s.set_attr(0x40);
             s.textcolor(14);
         },
         0x4E},
        {"textcolor takes blink", [](TextScreen& s) { s.textcolor(143); }, 0x8F},
        {"textcolor drops highvideo",
         [](TextScreen& s) {
             // highvideo sets the intensity bit in the attribute itself, so the next textcolor
             // overwrites it and 4 stays 4.
             s.textcolor(1);
             s.highvideo();
             s.textcolor(4);
         },
         0x04},
        {"highvideo adds intensity",
         [](TextScreen& s) {
             s.textcolor(4);
             s.highvideo();
         },
         0x0C},
        {"lowvideo removes it",
         [](TextScreen& s) {
             s.textcolor(12);
             s.lowvideo();
         },
         0x04},
        {"background 15 is kept as 7",
         [](TextScreen& s) {
             // A background has three bits, as the fourth is blink, so 15 becomes 7 and must not
             // start blinking.
             s.textcolor(0);
             s.textbackground(15);
         },
         0x70},
        {"background keeps foreground and blink",
         [](TextScreen& s) {
             // 132 is 0x84, blink with colour 4; background 1 adds 0x10, giving 0x94.
             s.textcolor(132);
             s.textbackground(1);
         },
         0x94},
    };
    for (const Case& c : cases) {
        TextScreen s;
        // Every case starts from the same attribute, so the expected values don't rest on the
        // constructor's default.
        s.set_attr(0x07);
        c.apply(s);
        EXPECT_EQ(s.attr(), c.expected) << c.what;
    }
}

TEST(TextScreen, LineFeedKeepsColumnAndReturnGoesToColumnOne) {
    TextScreen s;
    s.gotoxy(20, 3);
    s.write("ab\ncd\r\ne");
    EXPECT_EQ(s.cell(20, 3).ch, 'a');
    EXPECT_EQ(s.cell(21, 3).ch, 'b');
    EXPECT_EQ(s.cell(22, 4).ch, 'c');
    EXPECT_EQ(s.cell(23, 4).ch, 'd');
    EXPECT_EQ(s.cell(1, 5).ch, 'e');
}

TEST(TextScreen, NameEndingInColumn80OfRow24DoesNotScroll) {
    TextScreen s;
    s.gotoxy(1, 1);
    s.write("top");
    s.gotoxy(69, 24);
    // Twelve characters from column 69 end exactly in column 80. If the wrap happened at once, the
    // cursor would already be on row 25 and the line feed would scroll the screen.
    s.write("ABCDEFGH.FLC\n\r");
    EXPECT_EQ(s.cell(80, 24).ch, 'C');
    EXPECT_EQ(s.cell(1, 1).ch, 't');  // nothing scrolled
    EXPECT_EQ(s.row(), 25);
    EXPECT_EQ(s.col(), 1);
}

TEST(TextScreen, WrapTakesEffectOnTheNextCharacter) {
    TextScreen s;
    s.gotoxy(79, 2);
    s.write("xyz");
    EXPECT_EQ(s.cell(79, 2).ch, 'x');
    EXPECT_EQ(s.cell(80, 2).ch, 'y');
    EXPECT_EQ(s.cell(1, 3).ch, 'z');
}

TEST(TextScreen, WritingPastRow25ScrollsWithBlankLineInCurrentAttribute) {
    TextScreen s;
    s.gotoxy(1, 1);
    s.write("first");
    s.gotoxy(1, 2);
    s.write("second");
    s.textbackground(4);
    s.gotoxy(1, 25);
    // The line feed on row 25 moves every row up by one, so "first" is lost and "last" ends on row
    // 24.
    s.write("last\r\nnew");
    EXPECT_EQ(s.row_text(1).substr(0, 6), "second");
    EXPECT_EQ(s.row_text(24).substr(0, 4), "last");
    EXPECT_EQ(s.row_text(25).substr(0, 3), "new");
    // Column 10 lies beyond "new", so its 0x47 comes from the blank line that the scroll brought
    // in.
    EXPECT_EQ(s.cell(10, 25).attr, 0x47);
}

TEST(TextScreen, StdoutKeepsCellAttributesAndEndsLinesWithReturn) {
    TextScreen s;
    s.textbackground(1);
    s.clrscr();
    s.textcolor(14);
    s.gotoxy(5, 3);
    // Unlike write, a lone line feed here also returns to column 1, which puts 'y' at the start of
    // row 4.
    for (char ch : std::string("hi\nyo")) s.put_stdout(static_cast<std::uint8_t>(ch));
    // The cell keeps 0x17 from clrscr although the current attribute has since become 0x1E.
    EXPECT_EQ(s.cell(5, 3), (Cell{'h', 0x17}));
    EXPECT_EQ(s.cell(1, 4).ch, 'y');
}

}  // namespace
}  // namespace platform
