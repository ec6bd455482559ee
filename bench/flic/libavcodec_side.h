#pragma once
// libavcodec's FLIC decoder fed the same frames, in the same play order, as ours: every frame
// chunk becomes one packet before any timing, the file header is the codec's extradata, one
// thread, and each frame returned is unreferenced at once, so that nothing is copied.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "play_order.h"

namespace flicbench {

class LibavcodecSide {
  public:
    LibavcodecSide();
    ~LibavcodecSide();
    LibavcodecSide(const LibavcodecSide&) = delete;
    LibavcodecSide& operator=(const LibavcodecSide&) = delete;

    // Whether this build has libavcodec; without it every open() fails.
    static bool available();
    // The library's version, as it reports it at run time.
    static std::string version();

    // Opens the codec for one file; `error` says why it cannot.
    bool open(std::span<const std::uint8_t> bytes, const PlayOrder& order, std::string& error);
    // Sends the next `count` frames of the play order and receives their pictures; returns the
    // number of pictures received.
    std::uint64_t decode(std::uint64_t count);
    // Decodes the next frame of the play order and copies its indices (width x height) out,
    // outside any timing, for checking that both decoders make the same pictures.
    bool decode_copy(std::vector<std::uint8_t>& indices);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace flicbench
