#pragma once
// The smallest chunk the format offers for a whole picture and for the change from one picture
// to the next. Whole: BLACK, FLI_COPY or BYTE_RUN. Change: none at all when nothing changed,
// else BLACK, FLI_COPY, BYTE_RUN or a delta: DELTA_FLI in an FLI; in an FLC DELTA_FLC, or
// DELTA_FLI where its byte packets come out smaller than DELTA_FLC's pixel pairs (both
// decoders take either chunk in either kind of file). BYTE_RUN and the deltas are each packed
// as small as they can be (see line_plan.h). One encoder keeps its scratch from frame to frame.

#include <optional>

#include "flicwriter/encode.h"
#include "flicwriter/file.h"
#include "flicwriter/image.h"
#include "flicwriter/line_plan.h"

namespace flicwriter {

class SmallestEncoder {
  public:
    Chunk whole(const Image& image);
    // Nothing when the two (same-sized) pictures are equal. `file_type` kFli or kFlc.
    std::optional<Chunk> change(const Image& before, const Image& after, std::uint16_t file_type);

    // The packed chunks themselves.
    Chunk byte_run(const Image& image);
    std::optional<Chunk> delta_fli(const Image& before, const Image& after);
    std::optional<Chunk> delta_flc(const Image& before, const Image& after);

  private:
    LinePlanner planner_;
    std::vector<std::uint8_t> changed_;
    std::vector<std::uint16_t> words_;
};

// Bytes a chunk takes in a file: its header, data and pad byte.
inline std::size_t stored_size(const Chunk& chunk) {
    return 6 + chunk.data.size() + chunk.data.size() % 2;
}

}  // namespace flicwriter
