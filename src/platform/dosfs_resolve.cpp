#include "platform/dosfs_resolve.h"

#include <sys/stat.h>

#include "platform/dosfs_dir.h"
#include "platform/dosfs_path.h"

namespace platform::dosresolve {

std::optional<std::string> walk(const std::string& start, std::span<const std::string> components) {
    std::string here = start;
    struct stat st;
    if (stat(here.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    for (std::size_t i = 0; i < components.size(); ++i) {
        const std::string& component = components[i];
        if (component == ".") continue;
        if (component == "..") {
            if (here == "/") return std::nullopt;
            here = dospath::parent(here);
            continue;
        }
        dosdir::Fd dir(dosdir::open_directory(here));
        if (!dir.ok()) return std::nullopt;
        const auto host = dosdir::find(dir.get(), component);
        if (!host) return std::nullopt;
        here = dospath::join(here, *host);
        if (stat(here.c_str(), &st) != 0) return std::nullopt;
        if (i + 1 < components.size() && !S_ISDIR(st.st_mode)) return std::nullopt;
    }
    return here;
}

}  // namespace platform::dosresolve
