#pragma once
// Tag order numbers: with k files tagged they are exactly 1 to k, and `ft` is k + 1.

namespace zoetix {

// T: tags the file under the cursor with `ft` and steps down, or untags it and renumbers
// the files tagged after it. Works in place.
int tagit();
// U: no file tagged, `ft` 1; a new pass without scan.
int untagall();

}  // namespace zoetix
