#pragma once

namespace zoetix {

// The D command: the directory chooser, then a scanning pass on page 1, row 1 (kScan).
int changedir();

}  // namespace zoetix
