#pragma once
// One host directory as DOS sees it: its names with their DOS names, and the attributes of
// an entry.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dosfs_aliases.h"

namespace platform::dosdir {

using Name = dosalias::Listed;

// Every name of the directory held at dir_fd except "." and "..", sorted by host bytes, with
// its DOS name; the directory is read once. Names handed out in it before (handed, which may
// be null) stay with the host names they were handed out for while those are there, and are
// given to no other. Nothing when the host refuses to list the directory.
std::optional<std::vector<Name>> read_names(int dir_fd, const dosalias::DirectoryAliases* handed);

// The host name that a path component stands for in the directory, ignoring case: a name
// handed out there stands for its own host name while an entry has it, and for nothing once
// none has; else exactly that host name; else the host name whose DOS name it is now.
std::optional<std::string> find(int dir_fd, std::string_view component,
                                const dosalias::DirectoryAliases* handed);

struct Entry {
    int attrib = 0;
    long size = 0;
    std::time_t mtime = 0;
};

// The attributes of the named entry, symbolic links followed; nothing when it cannot be
// looked at (a dangling link, an entry gone meanwhile).
std::optional<Entry> describe(int dir_fd, const std::string& host_name);

// A regular file the user may write: the only kind that may be deleted.
bool is_deletable(int dir_fd, const std::string& host_name);

// Holds a host directory open, as the kernel holds a process's current directory: the
// descriptor goes on naming that directory whatever becomes of its path, and needs no
// permission to read it. -1 when there is no directory there.
int open_directory(const std::string& host_path);
// The same for the entry host_name of the directory held at dir_fd, links followed.
int open_directory_at(int dir_fd, const std::string& host_name);

// Closes the descriptor when it goes out of scope.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd();
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }

  private:
    int fd_;
};

}  // namespace platform::dosdir
