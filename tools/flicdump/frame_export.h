#pragma once
// The outputs of flicdump: each takes the frames of one decoding pass through a file (the raw
// records, a GIF, PNG pictures, a video, the listing), in play order, with their pictures,
// palettes widened to 8 bits and delays. The picture exports take frames 1 to n: the ring
// frame only turns frame n back into frame 1 and is not exported.

#include <cstdint>
#include <string>
#include <vector>

#include "flic/error.h"
#include "flic/header.h"
#include "flic/source.h"
#include "place.h"
#include "rgb_palette.h"

namespace flicdump {

struct ShownFrame {
    int number;  // the frame's own: 1..n, or n + 1 for the ring frame
    long index;  // where it comes in the play order, from 1
    int width, height;
    const std::uint8_t* pixels;  // width x height indices, row by row
    const RgbPalette& palette;
    std::uint32_t delay;  // in the file's unit, as flic::Decoder::delay()
};

// One output. Before the pass its places are checked against the file being read and the
// other outputs'; then begin(), the frames, and finish(), which always comes, also after a
// failure or a decoding error.
class FrameSink {
  public:
    virtual ~FrameSink() = default;
    // Everything it may write, for the checks before anything is written.
    virtual std::vector<Place> places() const = 0;
    // Whether it takes frames at all: the file is decoded only for outputs that do.
    virtual bool takes_frames() const { return true; }
    // How many frames of the play order it takes: by default frames 1 to n.
    virtual long wanted(const flic::Header& header) const { return header.frames; }
    // Before the first frame. `header` is null when the file cannot be decoded at all (that
    // error is reported on its own). False when the output cannot go on; failure() says why.
    virtual bool begin(flic::Source& source, const flic::Header* header) = 0;
    // False when the frame could not be written; it then takes no more.
    virtual bool add(const ShownFrame& frame) = 0;
    // After its last frame, the frames before a decoding error, or a failure: completes the
    // output, or removes what this run made of it and could not finish. Whether it is
    // complete: every frame it was given is written.
    virtual bool finish() = 0;
    // For a message after "flicdump: ": "NAME: reason", and what became of an incomplete one.
    virtual const std::string& failure() const = 0;
};

// "PATH: what is wrong with the file", in the words of the error, or of the header where it
// says more.
std::string file_problem(const std::string& path, flic::Error error, const flic::Header& header);

// Whether the picture exports have anything to write for this header; the reason when not.
std::string nothing_to_export(const flic::Header& header);

}  // namespace flicdump
