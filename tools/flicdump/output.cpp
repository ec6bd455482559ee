#include "output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <utility>

namespace flicdump {

Output::Output(std::string path, const FileId& input)
    : path_(std::move(path)), name_(path_ == "-" ? "standard output" : path_), input_(input) {}

Output::Output(Output&& other) noexcept
    : path_(std::move(other.path_)),
      name_(std::move(other.name_)),
      input_(other.input_),
      file_(std::exchange(other.file_, nullptr)),
      owned_(other.owned_),
      created_(std::exchange(other.created_, false)),
      regular_(other.regular_),
      id_(other.id_),
      error_(other.error_),
      reason_(std::move(other.reason_)) {}

Output::~Output() {
    if (owned_ && file_ != nullptr) std::fclose(file_);
}

bool Output::fail() {
    // A short write without a reason is still a failure.
    if (!failed()) error_ = errno != 0 ? errno : EIO;
    return false;
}

bool Output::refuse(const char* reason) {
    if (!failed()) reason_ = reason;
    return false;
}

bool Output::open() {
    if (file_ != nullptr || failed()) return !failed();
    struct stat st;
    if (path_ == "-") {
        if (::fstat(STDOUT_FILENO, &st) == 0 && FileId{st.st_dev, st.st_ino} == input_) {
            return refuse("is the file being read");
        }
        file_ = stdout;
        return true;
    }
    // Made afresh where it is not there; otherwise opened as it is and emptied only once it is
    // known not to be the file being read, whatever name or link it was reached by.
    constexpr int kFlags = O_WRONLY | O_CLOEXEC | O_NOCTTY;
    errno = 0;
    int fd = ::open(path_.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
    created_ = fd >= 0;
    if (fd < 0 && errno == EEXIST) fd = ::open(path_.c_str(), kFlags);
    if (fd < 0 && errno == ENOENT) {  // a link to a file that is not there yet
        fd = ::open(path_.c_str(), kFlags | O_CREAT, 0666);
        created_ = false;  // the link is not ours to remove
    }
    if (fd < 0) return fail();
    if (::fstat(fd, &st) != 0) {
        fail();
        ::close(fd);
        return false;
    }
    id_ = {st.st_dev, st.st_ino};
    regular_ = S_ISREG(st.st_mode);
    if (id_ == input_) {
        ::close(fd);
        return refuse("is the file being read");
    }
    if (regular_ && !created_ && ::ftruncate(fd, 0) != 0) {
        fail();
        ::close(fd);
        return false;
    }
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        fail();
        ::close(fd);
        return false;
    }
    owned_ = true;
    return true;
}

bool Output::write(const void* data, std::size_t size) {
    if (failed() || file_ == nullptr) return false;
    if (size == 0) return true;
    errno = 0;
    if (std::fwrite(data, 1, size, file_) != size) return fail();
    return true;
}

bool Output::print(const char* format, ...) {
    if (failed() || file_ == nullptr) return false;
    std::va_list args;
    va_start(args, format);
    errno = 0;
    const int written = std::vfprintf(file_, format, args);
    va_end(args);
    if (written < 0) return fail();
    return true;
}

bool Output::seek(long long offset) {
    if (failed() || file_ == nullptr) return false;
    errno = 0;
    if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) return fail();
    return true;
}

bool Output::finish() {
    if (file_ == nullptr) return !failed();
    errno = 0;
    // A failed write may have thrown its buffer away, so the stream's error flag counts too.
    if (std::fflush(file_) != 0 || std::ferror(file_)) fail();
    if (owned_) {
        errno = 0;
        if (std::fclose(file_) != 0) fail();
        file_ = nullptr;
    }
    return !failed();
}

std::string Output::abandon() {
    if (owned_ && file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!owned_ || !regular_) return "";
    owned_ = false;
    // Only the file this run made, and only while the name still leads to it.
    struct stat st;
    if (created_ && ::lstat(path_.c_str(), &st) == 0 && FileId{st.st_dev, st.st_ino} == id_ &&
        ::unlink(path_.c_str()) == 0) {
        created_ = false;
        return ": the incomplete file was removed";
    }
    return ": the file is left incomplete";
}

std::string Output::failure() const {
    return name_ + ": " + (reason_.empty() ? std::strerror(error_) : reason_);
}

}  // namespace flicdump
