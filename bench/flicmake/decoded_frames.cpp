/*
 * Decodes a file from frame 1 on and copies each picture, palette and delay into a Shot, so that
 * the result does not depend on the decoder, which is gone on return.
 */
#include "decoded_frames.h"

#include "flic/decoder.h"

namespace flicmakebench {

std::vector<flicwriter::Shot> decoded_frames(const flicwriter::Bytes& bytes, std::uint16_t& type) {
    std::vector<flicwriter::Shot> shots;
    flic::MemorySource source(bytes);
    flic::Decoder decoder;
    if (decoder.open(source) != flic::Error::ok) return shots;
    type = decoder.header().type;
    for (int n = 0; n < decoder.header().frames; ++n) {
        // One bad frame discards those already decoded, so a caller gets either the whole file or
        // an empty list; type has been set by then all the same.
        if (decoder.next_frame() != flic::Error::ok) return {};
        flicwriter::Shot shot;
        shot.image = flicwriter::Image(decoder.width(), decoder.height());
        std::copy(decoder.pixels(), decoder.pixels() + shot.image.pixels.size(),
                  shot.image.pixels.begin());
        for (std::size_t c = 0; c < shot.palette.size(); ++c) {
            shot.palette[c] = flicwriter::widened(decoder.palette()[c]);
        }
        shot.time = decoder.delay();
        shots.push_back(std::move(shot));
    }
    return shots;
}

}  // namespace flicmakebench
