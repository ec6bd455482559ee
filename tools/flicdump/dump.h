#pragma once
// What flicdump prints: the header and chunk listing, and the decoded frames as raw records.

#include <cstdio>
#include <string>

#include "flic/error.h"
#include "flic/source.h"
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

// Writes one record per frame in play order: 768 bytes of 8-bit R, G, B, then the image's
// palette indices row by row. On an error, the records before it are written; `frame` is then
// the number of the record that failed (from 1). Stops when the output fails (out.failed()).
flic::Error write_records(flic::Source& source, const Selection& selection, Output& out,
                          long& frame);

}  // namespace flicdump
