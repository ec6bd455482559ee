#pragma once
// Following DOS path components through host directories held open.

#include <optional>
#include <span>
#include <string>

#include "platform/dos/dosfs_aliases.h"
#include "platform/dos/dosfs_dir.h"

namespace platform::dosresolve {

// A host directory: held open, and the clean path it was reached by (which may since name
// another directory, or none).
struct Place {
    dosdir::Fd dir;
    std::string path;
};

// The directory reached from the one held at from_fd (reached by from_path) by the
// components, each one a host name or a DOS name of its directory; ".." goes up the path as
// written (the root has none), the names handed out in the directories of memory standing
// for what they were handed out for. Nothing when the components lead nowhere or to
// something that is not a directory.
std::optional<Place> walk(int from_fd, const std::string& from_path,
                          std::span<const std::string> components,
                          const dosalias::AliasMemory& memory);

}  // namespace platform::dosresolve
