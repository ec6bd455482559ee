#pragma once
// Following DOS path components through host directories.

#include <optional>
#include <span>
#include <string>

#include "platform/dosfs_aliases.h"

namespace platform::dosresolve {

// The clean host path reached from the host directory start by the components, each one a
// host name or a DOS name of its directory; ".." goes up the path as written (the root has
// none), the names handed out in the directories of memory standing for what they were
// handed out for. Every component but the last must lead to a directory; the last must name
// an existing entry. Nothing when the components lead nowhere.
std::optional<std::string> walk(const std::string& start, std::span<const std::string> components,
                                const dosalias::AliasMemory& memory);

}  // namespace platform::dosresolve
