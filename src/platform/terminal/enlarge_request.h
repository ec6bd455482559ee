#pragma once
// The request shown in place of the screen while the terminal is smaller than 80x25, in as
// many rows as the terminal has: the full sentence where it fits, shorter forms where not,
// words never cut.

#include <string>
#include <vector>

namespace platform {

// The rows of the request for a terminal of cols x rows cells that has to be at least
// need_cols x need_rows; none is wider than cols.
std::vector<std::string> enlarge_request(int cols, int rows, int need_cols, int need_rows);

}  // namespace platform
