#pragma once
// What flicdump prints: the header and chunk listing, and the decoded frames as raw records.

#include <cstdio>
#include <string>
#include <vector>

#include "flic/error.h"
#include "flic/source.h"
#include "frame_export.h"
#include "output.h"

namespace flicdump {

// Prints the header and, per frame chunk in file order (frames 1..n, then the ring frame if
// there is one), its offset, size, delay and subchunk types. Stops at the first error, and
// when the output fails (out.failed()).
flic::Error print_info(flic::Source& source, Output& out);

struct Selection {
    long frames = -1;   // records to write; -1: the header's frame count (+ ring)
    bool ring = false;  // with the default count: add the ring frame
};

// The raw records, one per frame in play order: 768 bytes of 8-bit R, G, B, then the image's
// palette indices row by row. On a damaged file the records before the damage are written.
class RecordsOutput final : public FrameSink {
  public:
    // `path`: "-" for standard output.
    RecordsOutput(const std::string& path, const Selection& selection, const FileId& input);

    std::vector<Place> places() const override { return {Place::of(path_)}; }
    long wanted(const flic::Header& header) const override;
    bool begin(flic::Source& source, const flic::Header* header) override;
    bool add(const ShownFrame& frame) override;
    bool finish() override;
    const std::string& failure() const override { return failure_; }

  private:
    std::string path_;
    Selection selection_;
    Output out_;
    int frames_ = 0;  // the header's count
    std::string failure_;
};

// The listing of --info, on standard output. It reads the file's chunks, not its frames.
class InfoListing final : public FrameSink {
  public:
    // `path`: the file's, for messages about its damage.
    InfoListing(const std::string& path, const FileId& input) : path_(path), out_("-", input) {}

    std::vector<Place> places() const override { return {Place::standard_output()}; }
    bool takes_frames() const override { return false; }
    long wanted(const flic::Header&) const override { return 0; }
    bool begin(flic::Source& source, const flic::Header* header) override;
    bool add(const ShownFrame&) override { return true; }
    bool finish() override;
    const std::string& failure() const override { return failure_; }

  private:
    std::string path_;
    Output out_;
    std::string failure_;
};

}  // namespace flicdump
