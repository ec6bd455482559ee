/*
 * Puts bytes under a path by way of a temporary file made with mkstemp. The first failure is kept
 * in `error`, which stops the steps after it, except that the descriptor is still closed and the
 * temporary file removed.
 */
#include "replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace flicmake {

bool replace_file(const std::string& path, const flicwriter::Bytes& bytes, std::string& problem) {
    std::string temp = path + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        problem = path + ": " + std::strerror(errno);
        return false;
    }
    temp = name.data();
    // mkstemp makes the file private; give it the mode a new file gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a umask of 022 this gives 0644.
    int error = ::fchmod(fd, 0666 & ~mask) == 0 ? 0 : errno;
    for (std::size_t done = 0; error == 0 && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal that interrupts the write before any byte is taken is no failure; the same
        // bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            error = n < 0 ? errno : EIO;
        else
            done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        problem = path + ": " + std::strerror(error);
        return false;
    }
    return true;
}

}  // namespace flicmake
