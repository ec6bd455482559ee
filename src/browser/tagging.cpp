#include "browser/tagging.h"

#include "browser/commands.h"
#include "browser/navigation.h"
#include "browser/page.h"
#include "platform/dos/dos.h"
#include "state/state.h"

namespace zoetix {

namespace {

void tag(int s) {
    flitag[s] = ft;
    dos::gotoxy(20, yy);
    dos::cprintf("%d  ", ft);
    ft = ft + 1;
    stepdown();
}

void untag(int s) {
    int t = flitag[s];
    dos::gotoxy(20, yy);
    dos::cprintf("      ");
    for (int i = 0; i <= count2 - 1; ++i) {
        if (flitag[i] > t) flitag[i] = flitag[i] - 1;
    }
    flitag[s] = 0;
    ft = ft - 1;
    if (ft < 1) ft = 1;
    // Numbers of this page may have moved up; the cursor stays.
    for (int r = 1; r <= kPageRows; ++r) {
        dos::gotoxy(20, r);
        if (slottag(add + r) != 0) {
            dos::cprintf("%d  ", slottag(add + r));
        } else {
            dos::cprintf("     ");
        }
    }
}

}  // namespace

int tagit() {
    int s = yy + add;
    if (flitag[s] == 0) {
        tag(s);
    } else {
        untag(s);
    }
    return kInPlace;
}

int untagall() {
    cleartags();
    return kNoScan;
}

}  // namespace zoetix
