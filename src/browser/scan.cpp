/*
 * Builds the sorted name list from two directory searches, one for each extension, and handles a
 * directory that has neither. Names fill slots from 1 up, and x and count both start at 1, so they
 * end one above the number of names; x still being 1 is how the browser loop recognises an empty
 * list.
 */
#include "browser/scan.h"

#include <cstring>

#include "browser/commands.h"
#include "dirchooser/durr.h"
#include "platform/dos/dos.h"
#include "state/state.h"

namespace zoetix {

namespace {

// Slot x while there is room. A full list keeps the 219 smallest names, so that which
// files are left out never depends on the order the directory yields them in.
void take(const char* name) {
    if (x < kSlots) {
        std::strcpy(flilist[x], name);
        count = count + 1;
        x = x + 1;
        return;
    }
    int largest = 1;
    for (int g = 2; g < kSlots; ++g) {
        if (std::strcmp(flilist[g], flilist[largest]) > 0) largest = g;
    }
    // The replacement goes into whichever slot held the largest name, so the list is out of order
    // until sortnames runs.
    if (std::strcmp(name, flilist[largest]) < 0) std::strcpy(flilist[largest], name);
}

void search(const char* pattern) {
    int f = dos::findfirst(pattern, &ffblk, 0);
    while (f == 0) {
        take(ffblk.ff_name);
        f = dos::findnext(&ffblk);
    }
}

// Bubble sort over slots 1 to x - 1, repeated until a round makes no swap. Three names leave x at
// 4, so the pairs 1-2 and 2-3 are compared; with no names or one the inner loop does not run.
void sortnames() {
    char tmp[kNameSize];
    int n = x - 1;
    int boo;
    do {
        boo = 0;
        for (int g = 1; g <= n - 1; ++g) {
            if (std::strcmp(flilist[g], flilist[g + 1]) > 0) {
                std::strcpy(tmp, flilist[g]);
                std::strcpy(flilist[g], flilist[g + 1]);
                std::strcpy(flilist[g + 1], tmp);
                boo = 1;
            }
        }
    } while (boo == 1);
}

}  // namespace

void scan() {
    // Slots after the last name must read as empty strings, because the cursor keys detect the end
    // of the list by a name of length 0.
    std::memset(flilist, 0, sizeof flilist);
    dos::textcolor(4);
    dos::highvideo();
    dos::_setcursortype(0);
    dos::cprintf("Searching Directory for FLIs...\r\n");
    dos::cprintf("\r\n");
    x = 1;
    count = 1;
    count2 = 1;
    search("*.FLI");
    search("*.FLC");
    sortnames();
    // Kept separately because showpage later overwrites count with the number of rows on a page.
    count2 = count;
}

void noflis() {
    dos::cprintf("No .FLIs found in directory!\n\r");
    dos::sound(50);
    dos::delay(350);
    dos::nosound();
}

int nofiles() {
    noflis();
    durr();
    yy = 1;
    pagenum = 1;
    add = 0;
    return kScan;
}

}  // namespace zoetix
