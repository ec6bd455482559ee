/*
 * Walks the components one at a time, replacing the held directory and its path together at each
 * step, and gives up at the first that fails.
 */
#include "platform/dos/dosfs_resolve.h"

#include <fcntl.h>

#include "platform/dos/dosfs_path.h"

namespace platform::dosresolve {

std::optional<Place> walk(int from_fd, const std::string& from_path,
                          std::span<const std::string> components,
                          const dosalias::AliasMemory& memory) {
    // A duplicate, so that the caller's descriptor stays open when here.dir is replaced.
    Place here{dosdir::Fd(fcntl(from_fd, F_DUPFD_CLOEXEC, 0)), from_path};
    if (!here.dir.ok()) return std::nullopt;
    for (const std::string& component : components) {
        if (component == ".") continue;
        if (component == "..") {
            if (here.path == "/") return std::nullopt;
            here.path = dospath::parent(here.path);
            // Goes by the path, not by the held directory's own "..", so after a link it returns
            // to where the link lies.
            here.dir = dosdir::Fd(dosdir::open_directory(here.path));
        } else {
            const auto host =
                dosdir::find(here.dir.get(), component, memory.of_directory(here.dir.get()));
            if (!host) return std::nullopt;
            here.dir = dosdir::Fd(dosdir::open_directory_at(here.dir.get(), *host));
            here.path = dospath::join(here.path, *host);
        }
        if (!here.dir.ok()) return std::nullopt;
    }
    return here;
}

}  // namespace platform::dosresolve
