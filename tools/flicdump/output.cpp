#include "output.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <utility>

namespace flicdump {

Output Output::create(const std::string& path) {
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    Output out(file, path, true);
    if (file == nullptr) out.fail();
    return out;
}

Output Output::standard_output() {
    return Output(stdout, "standard output", false);
}

Output::Output(Output&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      name_(std::move(other.name_)),
      owned_(other.owned_),
      error_(other.error_) {}

Output::~Output() {
    if (owned_ && file_ != nullptr) std::fclose(file_);
}

bool Output::fail() {
    // A short write without a reason is still a failure.
    if (error_ == 0) error_ = errno != 0 ? errno : EIO;
    return false;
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

void report_failure(const Output& out) {
    std::fprintf(stderr, "flicdump: %s: %s\n", out.name().c_str(), std::strerror(out.error()));
}

}  // namespace flicdump
