#pragma once
// The shortest escape sequence that moves a terminal's cursor from one cell to another.

#include <string>

namespace platform {

// Positions are 0-based terminal cells. from_col < 0 means the cursor's position is not
// known, which leaves only the absolute move.
void append_cursor_move(std::string& out, int from_col, int from_row, int to_col, int to_row);

// The absolute move alone (CUP), with the parameters that default to 1 left out.
void append_cursor_position(std::string& out, int col, int row);

}  // namespace platform
