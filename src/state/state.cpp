/*
 * Defines the variables the screens share, and the operations that clear them or keep the tag
 * numbers without gaps.
 */
#include "state/state.h"

#include <cstring>

namespace zoetix {

char flilist[kSlots][kNameSize];
int count2;
int x;
int count;
int flitag[kSlots];
int ft;
int pagenum;
int pages;
int add;
int yy;
signed char key;
char zoetix[20];
dos::ffblk ffblk;

void cleartags() {
    std::memset(flitag, 0, sizeof flitag);
    ft = 1;
}

void droptag(int s) {
    int t = flitag[s];
    if (t == 0) return;
    // With tags 1, 2 and 3, dropping the 2 turns the 3 into 2, and ft goes from 4 to 3.
    for (int i = 0; i <= count2 - 1; ++i) {
        if (flitag[i] > t) flitag[i] = flitag[i] - 1;
    }
    flitag[s] = 0;
    ft = ft - 1;
    if (ft < 1) ft = 1;
}

void reset_state() {
    std::memset(flilist, 0, sizeof flilist);
    count2 = 0;
    x = 0;
    count = 0;
    std::memset(flitag, 0, sizeof flitag);
    ft = 0;
    pagenum = 0;
    pages = 0;
    add = 0;
    yy = 0;
    key = 0;
    std::memset(zoetix, 0, sizeof zoetix);
    ffblk = dos::ffblk{};
}

}  // namespace zoetix
