#include "browser/change_dir.h"

#include "app/state.h"
#include "browser/commands.h"
#include "dirchooser/durr.h"
#include "platform/dos.h"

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
