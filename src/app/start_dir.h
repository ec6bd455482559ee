#pragma once

namespace zoetix {

// Applies the directory argument: changes to it, making its drive current when it names
// one. A bad directory with a drive prefix falls back silently to that drive; one without
// shows "Cannot Find Directory" for 300 ms and leaves drive and directory as they were.
void enterdir(const char* a);

}  // namespace zoetix
