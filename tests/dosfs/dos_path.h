#pragma once
// The DOS path of a test's temporary directory, which lies right under /tmp with a name of
// eight characters.

#include <string>

#include "platform/dos/dosfs_names.h"
#include "temp_dir.h"

namespace dosfs_test {

inline std::string dos_path(const zoetix::testing::TempDir& dir) {
    return "\\TMP\\" + platform::dosnames::to_upper(dir.path().substr(5));
}

}  // namespace dosfs_test
