#pragma once
// Many directories at once, for the chooser's pages and columns.

#include <cstdio>
#include <string>

#include "temp_dir.h"

namespace zoetix::testing {

// count directories named prefix and a three-digit number from 000, in that order.
inline void dirs(const zoetix::testing::TempDir& into, const std::string& prefix, int count) {
    for (int i = 0; i < count; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%03d", i);
        into.dir(prefix + number);
    }
}

}  // namespace zoetix::testing
