#pragma once
// The frames as an animated GIF89a that loops forever, lossless: each frame the smallest
// rectangle that changed since the one before, drawn over it ("do not dispose"), the pixels in
// it that kept made transparent where that packs smaller, with the frame's palette as a local
// colour table where it is not the first frame's, and the file's timing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "flic/header.h"
#include "frame_export.h"
#include "gif_delays.h"
#include "output.h"

struct GifFileType;

namespace flicdump {

class GifExport final : public FrameSink {
  public:
    // For the file at `path` ("-": standard output), made with the first frame, of the
    // header's size and timing; never onto `input`, the file being read.
    GifExport(const std::string& path, const flic::Header& header, const FileId& input);
    ~GifExport() override;

    std::vector<Place> places() const override { return {Place::of(path_)}; }
    bool begin(flic::Source& source, const flic::Header* header) override;
    bool add(const ShownFrame& frame) override;
    bool finish() override;
    const std::string& failure() const override { return failure_; }

  private:
    static int write_bytes(GifFileType* gif, const std::uint8_t* bytes, int length);
    bool start(const RgbPalette& palette);
    bool put_image(const ShownFrame& frame, std::uint64_t delay);
    bool put_unchanged(std::uint64_t delay);
    bool put_control(std::uint16_t delay, int transparent);
    bool fail_gif(int error);
    bool fail();

    std::string path_;
    Output out_;
    GifFileType* gif_ = nullptr;
    int width_, height_;
    GifDelays delays_;
    bool started_ = false;
    RgbPalette global_{};
    std::vector<std::uint8_t> previous_;  // the picture the GIF shows now
    RgbPalette previous_palette_{};
    std::vector<std::uint8_t> whole_;  // the changed rectangle
    std::vector<std::uint8_t> holes_;  // the same, with what kept left out
    std::string failure_;
};

}  // namespace flicdump
