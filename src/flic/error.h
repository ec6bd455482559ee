#pragma once
// The ways opening or playing a FLIC file can fail. The players turn these into their own
// result codes and texts.

namespace flic {

enum class Error {
    ok = 0,
    cannot_open,  // the file cannot be opened (reported by whoever opens it)
    wrong_type,   // header shorter than 128 bytes, or type neither 0xAF11 nor 0xAF12
    too_short,    // a frame or one of its chunks is cut off by the end of the file
    damaged,      // a frame is not a 0xF1FA chunk, or its chunks contradict its sizes
    no_memory,    // the image is over the size limit, or an allocation failed
};

// A short lower-case description, for tools and logs.
const char* error_text(Error error);

}  // namespace flic
