/*
 * Clears the screen, restores a visible text cursor and ends the program with status 0.
 */
#include "app/quit.h"

#include "platform/dos.h"

namespace zoetix {

void quit() {
    dos::clrscr();
    dos::_setcursortype(2);
    dos::exit(0);
}

}  // namespace zoetix
