#pragma once
// One host directory as DOS sees it: its names with their DOS names, and the attributes of
// an entry.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dosdir {

struct Name {
    std::string host;
    std::string dos;
};

// Every name of the directory open at dir_fd except "." and "..", sorted by host bytes, with
// its DOS name; the directory is read once. Nothing when it cannot be read.
std::optional<std::vector<Name>> read_names(int dir_fd);

// The host name that a path component stands for in the directory: the host name itself
// when the directory has an entry of exactly that name, else the entry whose DOS name it is
// (ignoring case).
std::optional<std::string> find(int dir_fd, std::string_view component);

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

// Opens a host directory for reading its entries; -1 when it cannot.
int open_directory(const std::string& host_path);

// Closes the descriptor when it goes out of scope.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd();
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }

  private:
    int fd_;
};

}  // namespace platform::dosdir
