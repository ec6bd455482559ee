/*
 * Numbers tagged files in the order they are chosen and keeps the column at 20 in step with
 * flitag.
 */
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
    // No colour is set here: the command loop's showcurrent() has just selected light red on
    // black, which the page also uses for tags.
    dos::cprintf("%d  ", ft);
    ft = ft + 1;
    // Must come last, as it changes the yy that placed the number.
    stepdown();
}

void untag(int s) {
    dos::gotoxy(20, yy);
    dos::cprintf("      ");
    // Untagging 2 of 1, 2, 3 turns the 3 into 2, so the whole column is rewritten below.
    droptag(s);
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
    // Nothing is erased on screen here; the new pass redraws the page without numbers.
    cleartags();
    return kNoScan;
}

}  // namespace zoetix
