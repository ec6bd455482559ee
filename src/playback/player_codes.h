#pragma once
// The result codes both players give, and the decoder's errors turned into them.

#include "flic/error.h"

namespace zoetix {

inline constexpr int kPlayOk = 0;
inline constexpr int kNoMemory = -2;
inline constexpr int kCannotOpen = -3;
inline constexpr int kWrongType = -5;
inline constexpr int kDamaged = -6;
inline constexpr int kTooShort = -8;
// The FLIC reader only: mode 0x13 does not take.
inline constexpr int kNoDisplay = -11;

int player_code(flic::Error error);

}  // namespace zoetix
