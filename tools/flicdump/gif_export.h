#pragma once
// The frames as an animated GIF89a that loops forever, exact in colour: each frame the smallest
// rectangle whose colours changed since the one before, drawn over it ("do not dispose"), the
// pixels in it that kept left transparent or given their own colour, whichever packs smaller;
// in the global colour table's indices where it has the colours (GlobalColours), else in a
// local table of the colours the rectangle needs. Timed as browsers play it (GifFrameTimes),
// or every frame with its own delay (GifDelays).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "changed_area.h"
#include "flic/header.h"
#include "frame_export.h"
#include "gif_colours.h"
#include "gif_delays.h"
#include "gif_lzw.h"
#include "output.h"

namespace flicdump {

struct GifOptions {
    // Every frame of the file a GIF frame of its own, with delays rounded on the running total
    // (0 and 1/100 s where the file is that fast), for tools that honour such delays. By
    // default the GIF is timed as browsers play it (GifFrameTimes).
    bool every_frame = false;
};

class GifExport final : public FrameSink {
  public:
    // For the file at `path` ("-": standard output), made with the first frame, of the
    // header's size and timing; never onto `input`, the file being read.
    GifExport(const std::string& path, const flic::Header& header, const FileId& input,
              GifOptions options = {});

    std::vector<Place> places() const override { return {Place::of(path_)}; }
    bool begin(flic::Source& source, const flic::Header* header) override;
    bool add(const ShownFrame& frame) override;
    bool finish() override;
    const std::string& failure() const override { return failure_; }

  private:
    struct Picture {
        std::vector<std::uint8_t> pixels;
        RgbPalette palette{};
        void take(const ShownFrame& frame);
    };
    bool write_waiting();
    void encode_first(const ShownFrame& first);
    bool encode(const std::uint8_t* pixels, const RgbPalette& palette);
    void code_with(const GifCoding& coding, const Rect& area, std::vector<std::uint8_t>& out);
    bool add_every_frame(const ShownFrame& frame);
    bool add_as_browsers_play(const ShownFrame& frame);
    bool put_frame(std::uint64_t delay, int transparent, const std::vector<std::uint8_t>& image);
    bool write(const std::vector<std::uint8_t>& bytes);
    bool fail();

    std::string path_;
    Output out_;
    int width_, height_;
    GifOptions options_;
    FileUnit unit_;
    GifDelays delays_;
    GifFrameTimes times_;
    bool started_ = false;

    GlobalColours global_;
    bool header_written_ = false;
    std::vector<std::uint8_t> waiting_;  // frames written before the header is

    Picture canvas_;     // what the GIF shows once its frames so far are drawn
    Picture latest_;     // the file's picture last added
    Picture candidate_;  // the picture the next GIF frame shows (GifFrameTimes)

    // The frame encoded last, from its image descriptor on, and its transparent index (-1:
    // none): written once its delay is known.
    std::vector<std::uint8_t> held_;
    int held_transparent_ = -1;
    std::uint64_t held_delay_ = 0;  // of pictures like it that came after it
    std::vector<std::uint8_t> encoded_;
    int encoded_transparent_ = -1;
    std::vector<std::uint8_t> trial_;        // the frame in the other colour table
    std::vector<std::uint8_t> empty_frame_;  // one transparent pixel

    std::unique_ptr<GifLzw> lzw_;
    std::vector<std::uint8_t> first_, second_;         // each pixel's indices, for GifLzw
    std::vector<std::uint8_t> kept_;                   // whether each pixel of the rectangle kept
    std::vector<std::uint8_t> packed_, other_packed_;  // the best packing so far, the next
    std::vector<std::uint8_t> out_bytes_;              // blocks on their way out
    std::string failure_;
};

}  // namespace flicdump
