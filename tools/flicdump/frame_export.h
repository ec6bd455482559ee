#pragma once
// Exports of the frames a viewer sees in one pass through a file: frames 1 to n in play order,
// each with its picture, its palette widened to 8 bits and its delay. The ring frame only
// turns frame n back into frame 1 and is not exported.

#include <cstdint>
#include <span>
#include <string>

#include "flic/decoder.h"
#include "rgb_palette.h"

namespace flicdump {

struct ShownFrame {
    int number;  // 1..n
    int width, height;
    const std::uint8_t* pixels;  // width x height indices, row by row
    const RgbPalette& palette;
    std::uint32_t delay;  // in the file's unit, as flic::Decoder::delay()
};

// One export format (a GIF, a directory of PNGs).
class FrameSink {
  public:
    virtual ~FrameSink() = default;
    // False when the frame could not be written; failure() then says why.
    virtual bool add(const ShownFrame& frame) = 0;
    // After the last frame (or the frames before a decoding error): completes the output.
    virtual bool finish() = 0;
    // "NAME: reason", for a message after "flicdump: ".
    virtual const std::string& failure() const = 0;
};

// Gives frames 1..n of a freshly opened decoder to every sink, in play order. Stops at a
// decoding error, which it returns with `frame` set to the frame's number (the frames before
// it are exported), and when a sink fails. The sinks are left to be finished.
flic::Error export_frames(flic::Decoder& decoder, std::span<FrameSink* const> sinks, long& frame);

}  // namespace flicdump
