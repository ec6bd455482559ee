#pragma once
// The browser state: the file-scope variables every screen of the program shares. At
// program load every one is zero or empty; main gives them their start values.
//
// Its rules, which every screen keeps (n is the number of names listed):
// - `flilist` holds the names in slots 1 to n, in ascending order; slot 0 and every slot
//   above n are empty. `count2` is n + 1.
// - While a page shows: 1 <= `pagenum` <= `pages`, `add` is 19 * (`pagenum` - 1), `count`
//   is 19, 1 <= `yy` <= 19 and slot `yy` + `add` holds a name.
// - `pages` is computed from `count2` by the frame (cl) only: after a scan or a deletion it
//   is stale until cl runs.
// - Tags: with k files tagged their numbers in `flitag` are exactly 1 to k, untagged slots
//   hold 0, and `ft` is k + 1. cleartags and droptag are the only ways a tag goes.

#include "platform/dos/dosfs.h"

namespace zoetix {

inline constexpr int kSlots = 220;    // slot 0 is never used: 219 names at most
inline constexpr int kNameSize = 13;  // an 8.3 name and its terminating zero
inline constexpr int kPageRows = 19;  // names on a page

extern char flilist[kSlots][kNameSize];  // the names, slots 1 to n, in ascending order
extern int count2;                       // n + 1
extern int x;                            // next slot while scanning; afterwards n + 1
extern int count;                        // names found + 1 while scanning; 19 while a page shows
extern int flitag[kSlots];               // tag order number per slot; 0 = untagged
extern int ft;                           // the number the next tagged file receives
extern int pagenum;                      // the page on screen, from 1
extern int pages;                        // number of pages, recomputed by the frame
extern int add;                          // 19 * (pagenum - 1)
extern int yy;                           // cursor row on the page, 1 to 19
extern signed char key;                  // last key code read by the command loop
extern char zoetix[20];                  // the program title
extern dos::ffblk ffblk;                 // the running directory search

// The program title, with the version the build gives.
inline constexpr char kTitle[] = "ZOETIX " ZOETIX_VERSION;
static_assert(sizeof kTitle <= sizeof zoetix);

// No file tagged, and the next tag number 1: the empty form of the tags.
void cleartags();

// The tag of slot s goes, and the numbers above it close up (with ft) so that the tags
// keep the rule above. Nothing happens to an untagged slot.
void droptag(int s);

// Everything back to its load-time value (zero or empty), as a new process would find it.
void reset_state();

}  // namespace zoetix
