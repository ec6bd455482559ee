/*
 * Fills the screen with the command summary, waits for a key and discards whatever else is queued
 * behind it. Nothing of the old screen is saved: the kNoScan result makes the browser loop clear
 * it and redraw from the list still in memory.
 */
#include "browser/help.h"

#include "browser/commands.h"
#include "platform/dos/dos.h"

namespace zoetix {

namespace {

// Exactly rows 1 to 24: the last line end leaves the output on row 25 without scrolling.
constexpr const char* kLines[] = {
    "Zoetix was written by Quillon and Marwick to fill the need for a good,\r\n",
    "point and shoot player for those FLIs and FLCs.\r\n",
    "It is very simple to use, these are the commands available:\r\n",
    "         F1                Help/Info\r\n",
    "         D                 Change Directory\r\n",
    "         1-9               Jump To Page\r\n",
    "         O                 Play FLI/FLC Once \r\n",
    "         Z                 Play All FLIs/FLCs Once\r\n",
    "         A                 Play All FLIs/FLCs-Loop\r\n",
    "         T                 Tag/Untag A FLI/FLC\r\n",
    "         G                 Play All Tagged FLIs/FLCs-Loop\r\n",
    "         B                 Play All Tagged FLIs/FLCs Once\r\n",
    "         U                 Untag All Files\r\n",
    "         K                 Kill The File\r\n",
    "         Up Arrow          Up 1 Name \r\n",
    "         Down Arrow        Down 1 Name\r\n",
    "         Left Arrow        Back 1 Page\r\n",
    "         Right Arrow       Forward 1 Page\r\n",
    "         Page Up           Up 5 Names\r\n",
    "         Page Down         Down 5 Names\r\n",
    "         Home              Goto First FLI/FLC on page\r\n",
    "         End               Goto Last FLI/FLC on page\r\n",
    "         Enter, Space      Play FLI/FLC-Loop\r\n",
    "         Esc               Quit\r\n",
};

char zz;  // the key that closed the help screen

}  // namespace

int help() {
    // The background has to be set before the clear, because clrscr fills the screen with the
    // current colour; set afterwards, only the cells under the text would be blue.
    dos::textbackground(1);
    dos::clrscr();
    dos::textcolor(15);
    for (const char* line : kLines) dos::cprintf("%s", line);
    dos::gotoxy(1, 25);
    // The prompt carries no line end, which on row 25 would scroll the first help line away.
    dos::cprintf("Press any key to continue... ");
    dos::_setcursortype(2);
    // An extended key's second code and any keys typed ahead go with the closing key.
    zz = static_cast<char>(dos::getch());
    while (dos::kbhit()) zz = static_cast<char>(dos::getch());
    dos::_setcursortype(2);
    // The next pass clears the screen before it sets any colours of its own, so a blue background
    // left here would colour that clear.
    dos::textbackground(0);
    return kNoScan;
}

}  // namespace zoetix
