/*
 * Makes a uniquely named directory under /tmp and creates the entries a test asks for inside it,
 * each named relative to it. Failed mkdtemp, symlink, mkfifo, socket and bind calls throw, whereas
 * the destructor collects errors in an error_code, since an exception leaving it would end the
 * program.
 */
#include "temp_dir.h"

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace zoetix::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array, copied to
    // path_ only afterwards.
    char name[] = "/tmp/zxXXXXXX";
    if (mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = name;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Read-only files and directories made by a test must not stop the clean-up; each
    // directory is made accessible before the iterator goes into it.
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // fs::permissions follows links, so without this test a link's target, perhaps outside the
        // directory, would have its mode changed.
        if (!it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
}

std::string TempDir::path(std::string_view relative) const {
    return path_ + "/" + std::string(relative);
}

fs::path TempDir::operator/(std::string_view relative) const {
    return fs::path(path_) / relative;
}

std::string TempDir::file(std::string_view relative, std::string_view content, mode_t mode) const {
    const std::string p = path(relative);
    fs::create_directories(fs::path(p).parent_path());
    {
        // The block closes the stream, so the content is written before chmod can take write
        // permission away.
        std::ofstream out(p, std::ios::binary);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    // Unlike the mode given at creation, chmod's is not reduced by the umask.
    chmod(p.c_str(), mode);
    return p;
}

std::string TempDir::dir(std::string_view relative, mode_t mode) const {
    const std::string p = path(relative);
    fs::create_directories(p);
    chmod(p.c_str(), mode);
    return p;
}

void TempDir::symlink(std::string_view target, std::string_view relative) const {
    if (::symlink(std::string(target).c_str(), path(relative).c_str()) != 0)
        throw std::runtime_error("symlink failed");
}

void TempDir::fifo(std::string_view relative) const {
    if (mkfifo(path(relative).c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed");
}

void TempDir::socket(std::string_view relative) const {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path(relative).c_str(), sizeof address.sun_path - 1);
    // The result is kept so that the descriptor is closed before a failed bind throws.
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    if (!bound) throw std::runtime_error("bind failed");
}

bool TempDir::exists(std::string_view relative) const {
    struct stat st;
    return lstat(path(relative).c_str(), &st) == 0;
}

}  // namespace zoetix::testing
