/*
 * Paints the fixed texts around the name list at absolute positions and works out the page total
 * from count2. It does not clear the screen, so whatever it does not overwrite stays. Both count2
 * and pagenum must be up to date before the call, because the counters on row 1 are printed from
 * them.
 */
#include "browser/frame.h"

#include <cstring>

#include "platform/dos/dos.h"
#include "state/state.h"

namespace zoetix {

namespace {

struct LegendRow {
    const char* keycell;
    const char* description;
};

constexpr LegendRow kLegend[] = {
    {"  O      ", "Play FLI Once \r\n"},
    {"  Z      ", "Play All FLIs Once\r\n"},
    {"  A      ", "Play All FLIs\r\n"},
    {"  T      ", "Tag/Untag A FLI\r\n"},
    {"  G      ", "Play All Tagged FLIs-Repeat\r\n"},
    {"  B      ", "Play All Tagged FLIs Once\r\n"},
    {"  U      ", "Untag All FLIs\r\n"},
    {"  K      ", "Kill This File\r\n"},
};

// The eight legend rows take screen rows 12 to 19; one more entry moves the end down a row,
// towards the hints that begin on row 21.
constexpr int kLegendTop = 12;

}  // namespace

void cl() {
    dos::_setcursortype(0);
    std::strcpy(zoetix, kTitle);

    dos::textcolor(1);
    dos::textbackground(0);
    dos::highvideo();
    // Twelve rows: the title's terminating zero lands on row 14 as an empty cell.
    for (int i = 0; i <= 11; ++i) {
        dos::gotoxy(32, 3 + i);
        dos::cprintf("%c", zoetix[i]);
    }
    // No line end on row 25: it would scroll the screen.
    dos::gotoxy(1, 25);
    dos::cprintf("%s", "\xDB\xDB Press Esc to Quit, Space or Enter to Play \xDB\xDB");

    dos::gotoxy(40, 2);
    dos::textcolor(4);
    dos::cprintf("Written by Quillon and Marwick \r\n");

    dos::textcolor(4);
    int row = kLegendTop;
    // Brightness is set twice a row: the key cell is bright and its description dim, and the dim
    // setting would otherwise carry over into the next key cell.
    for (const LegendRow& legend : kLegend) {
        dos::gotoxy(44, row++);
        dos::highvideo();
        dos::cprintf("%s", legend.keycell);
        dos::lowvideo();
        dos::cprintf("%s", legend.description);
    }

    dos::gotoxy(1, 22);
    dos::textcolor(4);
    dos::highvideo();
    dos::cprintf("Press D to change Directory\r\n");

    dos::textcolor(15);
    dos::lowvideo();
    dos::gotoxy(40, 21);
    dos::cprintf("Use 1-9, PageUp, PageDown, Up, Down,\r\n");
    dos::gotoxy(37, 22);
    dos::cprintf("Left, Right, Home, End, O, Z, A, T, G, B, U\r\n");
    dos::gotoxy(46, 23);
    dos::cprintf("Space, and Enter to choose.\r\n");
    dos::gotoxy(65, 1);
    dos::cprintf("F1 for Help/Info\r\n");

    // Rounds up. count2 is one more than the number of names: with 19 rows a page, 19 names give
    // 37 / 19 = 1 page, 20 names give 38 / 19 = 2, and an empty list gives 0.
    pages = (count2 - 1 + kPageRows - 1) / kPageRows;

    dos::gotoxy(40, 1);
    dos::textbackground(0);
    dos::textcolor(1);
    dos::highvideo();
    dos::cprintf("Pages: %d", pages);

    dos::textcolor(4);
    dos::highvideo();
    dos::gotoxy(50, 1);
    dos::cprintf("Current: %d\r\n", pagenum);

    dos::gotoxy(1, 1);
    dos::gotoxy(1, 24);
}

}  // namespace zoetix
