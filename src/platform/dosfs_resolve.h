#pragma once
// Following DOS path components through host directories.

#include <optional>
#include <span>
#include <string>

namespace platform::dosresolve {

// The clean host path reached from the host directory start by the components, each one a
// host name or a DOS name of its directory; ".." goes up the path as written (the root has
// none). Every component but the last must lead to a directory; the last must name an
// existing entry. Nothing when the components lead nowhere.
std::optional<std::string> walk(const std::string& start, std::span<const std::string> components);

}  // namespace platform::dosresolve
