/*
 * Takes DOS paths apart and keeps host paths in lexical form, by text alone and without asking the
 * file system. parse and split_last share one drive rule and accept both separators; the host path
 * helpers know only "/", and parent relies on the clean form that normalize yields.
 */
#include "platform/dos/dosfs_path.h"

namespace platform::dospath {

namespace {

bool is_separator(char c) {
    return c == '/' || c == '\\';
}

// The length of a drive prefix, or -1 when it names a drive other than C.
int drive_prefix(std::string_view path) {
    if (path.size() < 2 || path[1] != ':') return 0;
    return path[0] == 'C' || path[0] == 'c' ? 2 : -1;
}

}  // namespace

std::optional<DosPath> parse(std::string_view path) {
    if (path.empty()) return std::nullopt;
    const int prefix = drive_prefix(path);
    if (prefix < 0) return std::nullopt;
    path.remove_prefix(static_cast<std::size_t>(prefix));
    DosPath out;
    // Tested once the drive is cut off: "C:\GAMES" starts at the root, "C:GAMES" does not.
    out.from_root = !path.empty() && is_separator(path.front());
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !is_separator(path[end])) ++end;
        // Repeated or trailing separators give empty pieces, which are dropped: "A\\B/" yields A
        // and B.
        if (end > start) out.components.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

Split split_last(std::string_view path) {
    // The cut never falls inside a C: prefix: "C:*.TXT" splits into "C:" and "*.TXT". Another
    // drive gets no such treatment, so "D:X" is all name.
    std::size_t cut = static_cast<std::size_t>(drive_prefix(path) > 0 ? 2 : 0);
    for (std::size_t i = path.size(); i > cut; --i) {
        if (is_separator(path[i - 1])) {
            cut = i;
            break;
        }
    }
    return {path.substr(0, cut), path.substr(cut)};
}

std::string normalize(std::string_view host_path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= host_path.size()) {
        std::size_t end = host_path.find('/', start);
        if (end == std::string_view::npos) end = host_path.size();
        const std::string_view part = host_path.substr(start, end - start);
        if (part == "..") {
            // At the root ".." has nothing to remove, so "/../a/./b//" becomes "/a/b".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (auto part : parts) {
        out += '/';
        out += part;
    }
    return out.empty() ? "/" : out;
}

std::string join(const std::string& directory, std::string_view name) {
    std::string out = directory;
    // The root already ends in "/", so joining "a" to it gives "/a" and not "//a".
    if (out.empty() || out.back() != '/') out += '/';
    out += name;
    return out;
}

std::string parent(const std::string& directory) {
    const auto slash = directory.rfind('/');
    // Both "/games" and "/" give "/", so a caller that must notice going above the root has to
    // test for it first.
    if (slash == std::string::npos || slash == 0) return "/";
    return directory.substr(0, slash);
}

std::vector<std::string> components(const std::string& host_path) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < host_path.size()) {
        std::size_t end = host_path.find('/', start);
        if (end == std::string::npos) end = host_path.size();
        if (end > start) out.push_back(host_path.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace platform::dospath
