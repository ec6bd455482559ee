/*
 * Runs the directory chooser, then resets row, page and offset together, since the old position
 * belonged to the previous list.
 */
#include "browser/change_dir.h"

#include "browser/commands.h"
#include "dirchooser/durr.h"
#include "platform/dos/dos.h"
#include "state/state.h"

namespace zoetix {

int changedir() {
    dos::textcolor(15);
    dos::textbackground(0);
    durr();
    yy = 1;
    pagenum = 1;
    add = 0;
    return kScan;
}

}  // namespace zoetix
