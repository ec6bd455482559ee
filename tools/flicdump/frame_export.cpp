#include "frame_export.h"

namespace flicdump {

flic::Error export_frames(flic::Decoder& decoder, std::span<FrameSink* const> sinks, long& frame) {
    const int frames = decoder.header().frames;
    for (frame = 1; frame <= frames; ++frame) {
        if (flic::Error e = decoder.next_frame(); e != flic::Error::ok) return e;
        const RgbPalette palette = widened(decoder.palette());
        const ShownFrame shown{static_cast<int>(frame), decoder.width(), decoder.height(),
                               decoder.pixels(),        palette,         decoder.delay()};
        for (FrameSink* sink : sinks) {
            if (!sink->add(shown)) {
                frame = 0;
                return flic::Error::ok;
            }
        }
    }
    frame = 0;
    return flic::Error::ok;
}

}  // namespace flicdump
