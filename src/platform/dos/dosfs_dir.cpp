/*
 * Reads host directories through held descriptors and puts what it finds in DOS terms. A directory
 * is first opened by path or relative to another; find then turns a component into a host name,
 * falling back on a full read_names only when the cheaper look-ups miss, and describe and
 * is_deletable judge the entry. Entries can vanish between these calls, so a name found earlier is
 * looked at again and may yield nothing.
 */
#include "platform/dos/dosfs_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/dos/dosfs.h"
#include "platform/dos/dosfs_names.h"

namespace platform::dosdir {

namespace {

bool is_dot_or_dotdot(std::string_view name) {
    return name == "." || name == "..";
}

// No write permission bit, or the user may not write it (another owner, a read-only mount).
bool is_read_only(int dir_fd, const std::string& host_name, const struct stat& st) {
    // Tested apart because root passes the access check below even when no write bit is set.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    return faccessat(dir_fd, host_name.c_str(), W_OK, AT_EACCESS) != 0;
}

}  // namespace

Fd::~Fd() {
    if (fd_ >= 0) close(fd_);
}

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

int open_directory(const std::string& host_path) {
    // O_PATH gives a handle for look-ups relative to it but not for reading entries, which is why
    // read_names opens "." anew.
    return open(host_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

int open_directory_at(int dir_fd, const std::string& host_name) {
    return openat(dir_fd, host_name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

std::optional<std::vector<Name>> read_names(int dir_fd, const dosalias::DirectoryAliases* handed) {
    // The directory held is opened again for reading, so that dir_fd stays for what follows.
    const int stream_fd = openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (stream_fd < 0) return std::nullopt;
    // On success the stream owns stream_fd and closedir closes it; on failure it is still ours to
    // close.
    DIR* dir = fdopendir(stream_fd);
    if (dir == nullptr) {
        close(stream_fd);
        return std::nullopt;
    }
    rewinddir(dir);
    std::vector<std::string> hosts;
    while (const dirent* entry = readdir(dir)) {
        if (!is_dot_or_dotdot(entry->d_name)) hosts.emplace_back(entry->d_name);
    }
    closedir(dir);
    // readdir promises no order, and the alias numbers follow this one.
    std::sort(hosts.begin(), hosts.end());
    return dosalias::listing_of(std::move(hosts), handed);
}

std::optional<std::string> find(int dir_fd, std::string_view component,
                                const dosalias::DirectoryAliases* handed) {
    const std::string upper = dosnames::to_upper(component);
    // Comes before the exact match: a retired name finds nothing even if an entry now carries that
    // very name.
    if (handed != nullptr && handed->handed_out(upper)) {
        const std::string* host = handed->target(upper);
        if (host == nullptr || !dosalias::identity_of(dir_fd, *host)) return std::nullopt;
        return *host;
    }
    std::string wanted(component);
    if (dosalias::identity_of(dir_fd, wanted)) return wanted;
    const auto names = read_names(dir_fd, handed);
    if (!names) return std::nullopt;
    for (const auto& name : *names) {
        if (name.dos != upper) continue;
        if (!dosalias::identity_of(dir_fd, name.host)) return std::nullopt;
        return name.host;
    }
    return std::nullopt;
}

std::optional<Entry> describe(int dir_fd, const std::string& host_name) {
    struct stat st;
    if (fstatat(dir_fd, host_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    Entry entry;
    if (S_ISLNK(st.st_mode) && fstatat(dir_fd, host_name.c_str(), &st, 0) != 0) {
        return std::nullopt;
    }
    entry.mtime = st.st_mtime;
    if (S_ISDIR(st.st_mode)) {
        entry.attrib = dos::FA_DIREC;
    } else {
        if (!S_ISREG(st.st_mode)) entry.attrib |= dos::FA_SYSTEM;
        if (is_read_only(dir_fd, host_name, st)) entry.attrib |= dos::FA_RDONLY;
        if (S_ISREG(st.st_mode)) entry.size = static_cast<long>(st.st_size);
    }
    // Goes by the entry's own name, so a link is hidden by its name and not by its target's.
    if (host_name.front() == '.' && !is_dot_or_dotdot(host_name)) entry.attrib |= dos::FA_HIDDEN;
    return entry;
}

bool is_deletable(int dir_fd, const std::string& host_name) {
    struct stat st;
    // Links are followed, so a link to a writable regular file passes and a dangling one does not.
    if (fstatat(dir_fd, host_name.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode)) return false;
    return !is_read_only(dir_fd, host_name, st);
}

}  // namespace platform::dosdir
