/*
 * Serves byte ranges of an open file, seeking only when a read does not start where the last one
 * ended. The size is measured once, at opening, and bounds every read.
 */
#include "playback/file_source.h"

#include "platform/dos/dos.h"

namespace zoetix {

std::unique_ptr<FileSource> FileSource::open(const char* name) {
    std::FILE* file = dos::fopen(name, "rb");
    if (file == nullptr) return nullptr;
    if (std::fseek(file, 0, SEEK_END) != 0) {
        std::fclose(file);
        return nullptr;
    }
    long end = std::ftell(file);
    if (end < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }
    return std::unique_ptr<FileSource>(new FileSource(file, static_cast<std::uint64_t>(end)));
}

FileSource::~FileSource() {
    std::fclose(file_);
}

bool FileSource::read(std::uint64_t offset, std::size_t length, std::uint8_t* out) {
    // Subtracting avoids overflow in offset + length: with size 100, offset 90 and length 20, 20
    // exceeds 10 and the read is refused.
    if (offset > size_ || length > size_ - offset) return false;
    if (length == 0) return true;
    if (offset != position_) {
        if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) {
            position_ = size_ + 1;  // unknown: seek again next time
            return false;
        }
        position_ = offset;
    }
    std::size_t got = std::fread(out, 1, length, file_);
    position_ += got;
    if (got != length) {
        std::clearerr(file_);
        // No accepted offset equals size_ + 1, so the next non-empty read has to seek.
        position_ = size_ + 1;
        return false;
    }
    return true;
}

}  // namespace zoetix
