#pragma once

namespace zoetix {

// Fills `flilist` with the animation files of the current directory in name order, with
// its messages; sets `x`, `count` and `count2`.
void scan();

// The scan found nothing: message, beep, the directory chooser, and page 1, row 1 for the
// new scanning pass it returns (kScan).
int nofiles();

// "No .FLIs found in directory!" where the cursor stands, and the 50 Hz beep.
void noflis();

}  // namespace zoetix
