#pragma once

namespace zoetix {

// Leaves the program from the main screen: a clear screen, the normal cursor, exit status 0.
[[noreturn]] void quit();

}  // namespace zoetix
