/*
 * Builds the host side of the DosFs tests: files, directories, links, pipes and sockets with known
 * permissions, so that searches and deletions meet real entries. Names given to the methods are
 * relative to the directory and may contain "/", provided that the parent was made first. The
 * object owns the tree, so anything working in it should be destroyed earlier.
 */
#pragma once
// A real scratch directory under /tmp, removed with everything in it afterwards.

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/dosfs_names.h"

namespace dosfs_test {

class TempDir {
  public:
    TempDir() {
        // Eight characters, so the directory's DOS name is its upper-cased host name.
        char name[] = "/tmp/dzXXXXXX";
        // mkdtemp writes the chosen letters over the Xs, so the name has to be a writable array
        // rather than a string literal.
        if (mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = name;
    }
    ~TempDir() {
        // The error_code overloads report failures without throwing, which a destructor must not
        // do.
        std::error_code ec;
        // Make every directory writable again so that a non-root run can remove the tree.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            // Links are skipped because chmod follows them and could change a directory outside
            // the tree. The mode is set before the iterator steps into the directory, so one
            // without read permission can be entered too.
            if (it->is_directory(ec) && !it->is_symlink(ec)) chmod(it->path().c_str(), 0755);
        }
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would own the same path, and the first of the two to go would delete the tree under
    // the other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string path(const std::string& name) const { return path_ + "/" + name; }
    // The directory as a DOS path from the root.
    std::string dos_path() const {
        // Cuts off the five characters of "/tmp/": "/tmp/dzAb12Cd" gives "\TMP\DZAB12CD".
        return "\\TMP\\" + platform::dosnames::to_upper(path_.substr(5));
    }

    std::string file(const std::string& name, const std::string& content = "",
                     mode_t mode = 0644) const {
        // The unnamed stream is closed at the end of this statement, so the content is written
        // before the mode may take write permission away.
        std::ofstream(path(name), std::ios::binary) << content;
        chmod(path(name).c_str(), mode);
        return path(name);
    }
    std::string dir(const std::string& name, mode_t mode = 0755) const {
        mkdir(path(name).c_str(), mode);
        // mkdir's mode is reduced by the process's umask; chmod sets it exactly.
        chmod(path(name).c_str(), mode);
        return path(name);
    }
    void symlink(const std::string& target, const std::string& name) const {
        // The target is stored as given and need not exist; a relative one is taken from the
        // link's own directory.
        if (::symlink(target.c_str(), path(name).c_str()) != 0) {
            throw std::runtime_error("symlink failed");
        }
    }
    void fifo(const std::string& name) const {
        if (mkfifo(path(name).c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed");
    }
    void socket(const std::string& name) const {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path(name).c_str(), sizeof address.sun_path - 1);
        const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        // Closing the descriptor leaves the entry that bind made, and doing so before the check
        // releases it on failure too.
        close(fd);
        if (!bound) throw std::runtime_error("bind failed");
    }
    bool exists(const std::string& name) const {
        struct stat st;
        // lstat looks at the link itself, so a dangling link counts as existing.
        return lstat(path(name).c_str(), &st) == 0;
    }

  private:
    std::string path_;
};

}  // namespace dosfs_test
