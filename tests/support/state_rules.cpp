/*
 * Compares the browser's state variables with one another and describes each mismatch in a line of
 * text, changing none of them. The list is checked first, then the tags, then, if a page shows,
 * the page numbers and cursor; all append to one vector, so a single call can report several
 * broken rules. The number of names is taken as count2 - 1.
 */
#include "state_rules.h"

#include <cstring>
#include <string>

#include "state/state.h"

namespace zoetix::testing {

namespace {

std::string slot_text(int s) {
    return "slot " + std::to_string(s);
}

void list_rules(std::vector<std::string>& broken) {
    const int n = count2 - 1;
    // Out of this range n is no use as a boundary between named and empty slots, so the slot
    // checks are skipped.
    if (n < 0 || n >= kSlots) {
        broken.push_back("count2 is " + std::to_string(count2) + ", not n + 1 for 0 <= n <= 219");
        return;
    }
    if (flilist[0][0] != '\0') broken.push_back("slot 0 of flilist holds a name");
    for (int s = 1; s < kSlots; ++s) {
        const bool named = flilist[s][0] != '\0';
        if (s <= n && !named)
            broken.push_back(slot_text(s) + " is empty, but count2 is n + 1 above it");
        if (s > n && named) broken.push_back(slot_text(s) + " holds a name above count2 - 1");
    }
}

// The k tagged slots must carry 1 to k once each: tags 1, 2 and 4 give k = 3, and tag 3 is
// reported on 0 slots.
void tag_rules(std::vector<std::string>& broken) {
    std::vector<int> slots_with(kSlots + 1, 0);
    int k = 0;
    for (int s = 0; s < kSlots; ++s) {
        const int t = flitag[s];
        if (t == 0) continue;
        ++k;
        // Must come before t is used as an index; slots_with has one extra entry so that tag
        // kSlots fits.
        if (t < 0 || t > kSlots) {
            broken.push_back(slot_text(s) + " has tag " + std::to_string(t));
            continue;
        }
        ++slots_with[t];
        if (s == 0 || s >= count2) broken.push_back(slot_text(s) + " is tagged but lists no name");
    }
    for (int t = 1; t <= k; ++t) {
        if (slots_with[t] != 1) {
            broken.push_back("tag " + std::to_string(t) + " is on " +
                             std::to_string(slots_with[t]) + " slots, with " + std::to_string(k) +
                             " tagged");
        }
    }
    if (ft != k + 1) {
        broken.push_back("ft is " + std::to_string(ft) + " with " + std::to_string(k) + " tagged");
    }
}

void page_rules(std::vector<std::string>& broken) {
    const int n = count2 - 1;
    if (n < 1) broken.push_back("a page shows an empty list");
    // Rounds up: with 19 rows, 19 names make one page and 20 make two.
    if (pages != (n + kPageRows - 1) / kPageRows) {
        broken.push_back("pages is " + std::to_string(pages) + " for " + std::to_string(n) +
                         " names");
    }
    if (pagenum < 1 || pagenum > pages) {
        broken.push_back("pagenum " + std::to_string(pagenum) + " is not within 1 to pages " +
                         std::to_string(pages));
    }
    // On page 2 add is 19, so row yy = 1 stands for slot 20.
    if (add != kPageRows * (pagenum - 1)) {
        broken.push_back("add is " + std::to_string(add) + " on page " + std::to_string(pagenum));
    }
    if (count != kPageRows) broken.push_back("count is " + std::to_string(count) + ", not 19");
    if (yy < 1 || yy > kPageRows) {
        broken.push_back("yy is " + std::to_string(yy));
    } else if (yy + add >= kSlots || flilist[yy + add][0] == '\0') {
        broken.push_back("the cursor's slot yy + add = " + std::to_string(yy + add) +
                         " holds no name");
    }
}

}  // namespace

std::vector<std::string> broken_state_rules(bool page_shows) {
    std::vector<std::string> broken;
    list_rules(broken);
    tag_rules(broken);
    if (page_shows) page_rules(broken);
    return broken;
}

}  // namespace zoetix::testing
