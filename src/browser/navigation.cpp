/*
 * Moves the selection, either by changing yy within the page or by switching pages through gopage.
 * A move within the page restores the old row's colours before yy changes and highlights the new
 * row afterwards; in the other order the old highlight would stay on screen.
 */
#include "browser/navigation.h"

#include <cstring>

#include "browser/commands.h"
#include "browser/page.h"
#include "state/state.h"

namespace zoetix {

namespace {

// Back to the row of the last name of the list when the row holds none (it is then on this
// page).
void ontoname() {
    // With 25 names count2 is 26, and on page 2 add is 19, so an empty row 9 becomes row 26 - 19 -
    // 1 = 6, which holds slot 25.
    if (std::strlen(slotname(yy + add)) == 0) yy = count2 - add - 1;
}

}  // namespace

int stepdown() {
    plainline(yy);
    yy = yy + 1;
    if (yy > count) yy = count;
    ontoname();
    cursorline(yy);
    return kInPlace;
}

int stepup() {
    plainline(yy);
    yy = yy - 1;
    if (yy == 0) yy = 1;
    cursorline(yy);
    return kInPlace;
}

int fivedown() {
    plainline(yy);
    yy = yy + 5;
    if (yy > count) yy = count;
    ontoname();
    cursorline(yy);
    return kInPlace;
}

int fiveup() {
    plainline(yy);
    yy = yy - 5;
    if (yy <= 0) yy = 1;
    cursorline(yy);
    return kInPlace;
}

int firstrow() {
    plainline(yy);
    yy = 1;
    cursorline(yy);
    return kInPlace;
}

int lastrow() {
    plainline(yy);
    if (pagenum != pages) {
        yy = count;
    } else {
        int lp = count2 - (kPageRows * pages - kPageRows) - 1;
        yy = lp;
    }
    cursorline(yy);
    return kInPlace;
}

// On the last page this still redraws and puts the cursor back on row 1.
int nextpage() {
    if (pagenum < pages) pagenum = pagenum + 1;
    gopage(pagenum);
    return kInPlace;
}

int prevpage() {
    if (pagenum > 1) pagenum = pagenum - 1;
    gopage(pagenum);
    return kInPlace;
}

int digitpage() {
    int n = key - '0';
    // gopage sets pagenum itself, so it is only compared here.
    if (pagenum != n && n <= pages) gopage(n);
    return kInPlace;
}

}  // namespace zoetix
