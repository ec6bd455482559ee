#pragma once
// Where the decoder gets the file's bytes from. Reads are by absolute offset, so a source can
// be a file, a buffer in memory, or anything else that can fetch a byte range.

#include <cstddef>
#include <cstdint>
#include <span>

namespace flic {

class Source {
  public:
    virtual ~Source() = default;
    // Length of the file in bytes.
    virtual std::uint64_t size() const = 0;
    // Copies `length` bytes from `offset` into `out`; false when they are not all there or the
    // read fails.
    virtual bool read(std::uint64_t offset, std::size_t length, std::uint8_t* out) = 0;
    // A source that holds the whole file in memory can lend its bytes instead of copying them:
    // a pointer to `length` bytes at `offset`, or nullptr (the decoder then calls read()).
    virtual const std::uint8_t* view(std::uint64_t offset, std::size_t length);
};

// A file already in memory. The bytes must outlive the source.
class MemorySource final : public Source {
  public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    bool read(std::uint64_t offset, std::size_t length, std::uint8_t* out) override;
    const std::uint8_t* view(std::uint64_t offset, std::size_t length) override;

  private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace flic
