#include "browser/browser.h"
#include "browser/commands.h"
#include "browser/frame.h"
#include "browser/page.h"
#include "browser/scan.h"
#include "platform/dos/dos.h"
#include "state/state.h"

namespace zoetix {

namespace {

// Reads and carries out keys until a command ends the pass; returns the next pass's duka.
int commandloop() {
    for (;;) {
        dos::_setcursortype(0);
        key = static_cast<signed char>(dos::getch());
        dos::_setcursortype(0);
        showcurrent();
        dos::_setcursortype(0);
        int next;
        if (key == 0) {
            key = static_cast<signed char>(dos::getch());
            next = extendedcommand();
        } else {
            next = plaincommand();
        }
        if (next != kInPlace) return next;
        dos::_setcursortype(0);
    }
}

int pass(int duka) {
    dos::clrscr();
    if (duka == 1) scan();
    if (x == 1) return nofiles();
    showpage();
    cl();
    return commandloop();
}

}  // namespace

void start(int duka) {
    for (;;) duka = pass(duka);
}

}  // namespace zoetix
