#pragma once
// A real temporary directory, removed with everything in it when the object goes.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace zoetix::testing {

class TempDir {
  public:
    // The directory is /tmp/zx and six random characters: eight characters, so its DOS name
    // is its upper-cased host name.
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string path(std::string_view relative) const;
    std::filesystem::path operator/(std::string_view relative) const;

    // Creates a file (and any directories on its way) under the directory; returns its path.
    std::string file(std::string_view relative, std::string_view content = "",
                     mode_t mode = 0644) const;
    // Creates a directory (and any on its way); `mode` is given to the last one.
    std::string dir(std::string_view relative, mode_t mode = 0755) const;
    void symlink(std::string_view target, std::string_view relative) const;
    void fifo(std::string_view relative) const;
    // A bound Unix-domain socket, left behind as a socket entry once it is closed.
    void socket(std::string_view relative) const;
    // Whether the entry is there, without following a symbolic link.
    bool exists(std::string_view relative) const;

  private:
    std::string path_;
};

}  // namespace zoetix::testing
