/*
 * Opens the input as a plain file and serves the decoder's reads at given offsets. The size is
 * measured once, on construction, and bounds every read; `position_` follows the stream so that
 * consecutive reads need no seek.
 */
#include "stdio_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "flic/error.h"

namespace flicdump {

std::FILE* open_plain_file(const char* path, std::string& reason) {
    const std::string cannot = flic::error_text(flic::Error::cannot_open);
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        reason = cannot + ": " + std::strerror(errno);
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        reason = cannot + ": " + std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        reason = "is a directory";
    } else if (!S_ISREG(st.st_mode)) {
        reason = cannot + ": not a plain file";
    } else {
        // Reads of a plain file never wait, so the non-blocking flag may stay.
        if (std::FILE* file = fdopen(fd, "rb")) return file;
        reason = cannot + ": " + std::strerror(errno);
    }
    ::close(fd);
    return nullptr;
}

StdioSource::StdioSource(std::FILE* file) : file_(file) {
    if (fseeko(file_, 0, SEEK_END) == 0) {
        const off_t end = ftello(file_);
        if (end > 0) size_ = static_cast<std::uint64_t>(end);
    }
    position_ = size_;
}

bool StdioSource::read(std::uint64_t offset, std::size_t length, std::uint8_t* out) {
    // Written as a subtraction because offset + length could wrap. With a size of 100, offset 90
    // and length 20, 20 > 10 and the read is refused.
    if (offset > size_ || length > size_ - offset) return false;
    if (offset != position_) {
        if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) {
            // No accepted offset exceeds size_, so this value can never match one.
            position_ = size_ + 1;  // unknown: seek before the next read
            return false;
        }
        position_ = offset;
    }
    const std::size_t got = std::fread(out, 1, length, file_);
    // Counts what was really read, so a short read still leaves the position right.
    position_ += got;
    return got == length;
}

}  // namespace flicdump
