#pragma once
// A flic::Source over an open C stream, read with seeks and reads as the decoder asks.

#include <cstdio>
#include <string>

#include "flic/source.h"

namespace flicdump {

// Opens `path` for reading without waiting (a FIFO or a device cannot hold the open up) and
// keeps it only when it is a plain file. nullptr on failure, with `reason` set: "is a
// directory", or "cannot open file: " and the system's reason or "not a plain file".
std::FILE* open_plain_file(const char* path, std::string& reason);

class StdioSource final : public flic::Source {
  public:
    // The stream stays the caller's to close; it must be seekable.
    explicit StdioSource(std::FILE* file);
    std::uint64_t size() const override { return size_; }
    bool read(std::uint64_t offset, std::size_t length, std::uint8_t* out) override;

  private:
    std::FILE* file_;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;  // where the stream stands, to save a seek on sequential reads
};

}  // namespace flicdump
