#pragma once
// The frames as PNG files in a directory, 0001.png, 0002.png, ...: 8-bit indexed with the
// frame's own palette, lossless.

#include <cstdint>
#include <string>
#include <vector>

#include "frame_export.h"

namespace flicdump {

class PngExport final : public FrameSink {
  public:
    // Makes the directory when it is not there; failure() is set when that cannot be done.
    // `frames`: how many the file has, for names of equal width that sort in play order.
    PngExport(const std::string& directory, int frames);

    bool add(const ShownFrame& frame) override;
    bool finish() override { return failure_.empty(); }
    const std::string& failure() const override { return failure_; }

    // The path of frame `number`.
    std::string path(int number) const;

  private:
    std::string directory_;
    int digits_;
    std::vector<std::uint8_t> png_;
    std::string failure_;
};

}  // namespace flicdump
