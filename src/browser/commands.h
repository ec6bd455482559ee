#pragma once
// What a command leaves for the command loop: go on reading keys, or end the pass and begin
// the next one without or with a scan (the duka of the next pass).

namespace zoetix {

inline constexpr int kInPlace = -1;
inline constexpr int kNoScan = 0;
inline constexpr int kScan = 1;

// The command of the key just read into `key`: a plain code, or the second code of an
// extended key.
int plaincommand();
int extendedcommand();

}  // namespace zoetix
