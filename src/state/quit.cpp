/*
 * Resets the text screen and cursor, then ends the process.
 */
#include "state/quit.h"

#include "platform/dos/dos.h"

namespace zoetix {

void quit() {
    dos::clrscr();
    dos::_setcursortype(2);
    dos::exit(0);
}

}  // namespace zoetix
