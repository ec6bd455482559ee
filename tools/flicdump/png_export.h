#pragma once
// The frames as PNG files in a directory, 0001.png, 0002.png, ...: 8-bit indexed with the
// frame's own palette, lossless. The directory is made, when it is not there, with the first
// frame; with no frame to write it is left unmade.

#include <cstdint>
#include <string>
#include <vector>

#include "frame_export.h"
#include "place.h"

namespace flicdump {

class PngExport final : public FrameSink {
  public:
    // `frames`: how many the file has, for names of equal width that sort in play order.
    PngExport(const std::string& directory, int frames, const FileId& input);

    std::vector<Place> places() const override;
    bool begin(flic::Source& source, const flic::Header* header) override;
    bool add(const ShownFrame& frame) override;
    bool finish() override;
    const std::string& failure() const override { return failure_; }

    // The path of frame `number`.
    std::string path(int number) const;

  private:
    bool make_directory();

    std::string directory_;
    int frames_;
    int digits_;
    FileId input_;
    bool made_directory_ = false;
    int written_ = 0;
    std::vector<std::uint8_t> png_;
    std::string failure_;
};

}  // namespace flicdump
