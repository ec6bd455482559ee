#pragma once
// DOS paths as the program writes them, and the host paths they lead to.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dospath {

struct DosPath {
    bool from_root = false;
    // The components as written ("." and ".." included), without the separators.
    std::vector<std::string> components;
};

// Splits a path on "/" and "\" after an optional "C:" (any case). Nothing for an empty path
// or one that names another drive.
std::optional<DosPath> parse(std::string_view path);

// The directory part of a search pattern (with its drive and last separator) and the name
// part after it.
struct Split {
    std::string_view directory;
    std::string_view name;
};
Split split_last(std::string_view path);

// Host paths are kept absolute and lexically clean: no ".", "..", repeated or trailing "/".
std::string normalize(std::string_view host_path);
std::string join(const std::string& directory, std::string_view name);
std::string parent(const std::string& directory);
// The names along a clean host path, from the root down.
std::vector<std::string> components(const std::string& host_path);

}  // namespace platform::dospath
