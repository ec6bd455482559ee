#include "stdio_source.h"

#include <sys/types.h>

namespace flicdump {

StdioSource::StdioSource(std::FILE* file) : file_(file) {
    if (fseeko(file_, 0, SEEK_END) == 0) {
        const off_t end = ftello(file_);
        if (end > 0) size_ = static_cast<std::uint64_t>(end);
    }
    position_ = size_;
}

bool StdioSource::read(std::uint64_t offset, std::size_t length, std::uint8_t* out) {
    if (offset > size_ || length > size_ - offset) return false;
    if (offset != position_) {
        if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) {
            position_ = size_ + 1;  // unknown: seek before the next read
            return false;
        }
        position_ = offset;
    }
    const std::size_t got = std::fread(out, 1, length, file_);
    position_ += got;
    return got == length;
}

}  // namespace flicdump
