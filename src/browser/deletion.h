#pragma once

namespace zoetix {

// K: deletes the file under the cursor after y or Y and takes it out of the list, its tag
// number with it. Returns kInPlace, kNoScan, or kScan after the chooser when no name is left.
int killit();

}  // namespace zoetix
