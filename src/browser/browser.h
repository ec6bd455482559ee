#pragma once

namespace zoetix {

// The file list browser: one loop of passes, the first with a scan when duka is 1. Never
// returns; the program ends from inside it.
[[noreturn]] void start(int duka);

}  // namespace zoetix
