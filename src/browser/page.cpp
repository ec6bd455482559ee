#include "browser/page.h"

#include "browser/frame.h"
#include "platform/dos/dos.h"
#include "state/state.h"

namespace zoetix {

namespace {

// Rows 1 to 19 in ordinary colours, each tag number beside its name.
void drawrows() {
    dos::gotoxy(1, 1);
    for (int r = 1; r <= kPageRows; ++r) {
        int s = r + add;
        dos::textcolor(15);
        dos::textbackground(0);
        dos::cprintf("%s\n\r", slotname(s));
        if (slottag(s) != 0) {
            dos::gotoxy(20, r);
            dos::textcolor(4);
            dos::highvideo();
            dos::cprintf("%d\n\r", slottag(s));
        }
    }
}

}  // namespace

const char* slotname(int s) {
    return s >= 0 && s < kSlots ? flilist[s] : "";
}

int slottag(int s) {
    return s >= 0 && s < kSlots ? flitag[s] : 0;
}

void plainline(int row) {
    dos::gotoxy(1, row);
    dos::textcolor(15);
    dos::textbackground(0);
    dos::cprintf("%s\n\r", slotname(row + add));
}

void cursorline(int row) {
    dos::gotoxy(1, row);
    dos::textcolor(0);
    dos::textbackground(15);
    dos::cprintf("%s\n\r", slotname(row + add));
}

void showcurrent() {
    dos::textbackground(0);
    dos::textcolor(4);
    dos::highvideo();
    dos::gotoxy(50, 1);
    dos::cprintf("Current: %d\n\r", pagenum);
}

void showpage() {
    dos::textcolor(15);
    dos::textbackground(0);
    dos::clrscr();
    drawrows();
    cursorline(yy);
    count = kPageRows;
}

void gopage(int n) {
    yy = 1;
    add = kPageRows * (n - 1);
    dos::clrscr();
    drawrows();
    cursorline(1);
    // The new number goes in before the frame writes its field, so that leaving page 10 for
    // page 9 does not leave the old number's last digit behind it.
    pagenum = n;
    cl();
    showcurrent();
}

}  // namespace zoetix
