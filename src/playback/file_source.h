#pragma once
// A FLIC file on disk as the decoder's byte source. Frames are read as they are played, so
// the memory of a play does not grow with the length of the file.

#include <cstdio>
#include <memory>

#include "flic/source.h"

namespace zoetix {

class FileSource final : public flic::Source {
  public:
    // Opens a file named by a DOS path; nullptr when it cannot be opened.
    static std::unique_ptr<FileSource> open(const char* name);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::uint64_t size() const override { return size_; }
    bool read(std::uint64_t offset, std::size_t length, std::uint8_t* out) override;

  private:
    FileSource(std::FILE* file, std::uint64_t size) : file_(file), size_(size) {}

    std::FILE* file_;
    std::uint64_t size_;
    std::uint64_t position_ = 0;  // where the stream stands: frame reads follow one another
};

}  // namespace zoetix
