/*
 * Words the messages for a file that cannot be decoded or has no picture to export.
 */
#include "frame_export.h"

#include "flic/decoder.h"

namespace flicdump {

std::string file_problem(const std::string& path, flic::Error error, const flic::Header& header) {
    // Running out of memory is blamed on the picture only when its size in the header is too large
    // as well; otherwise the error's own text is used.
    if (error == flic::Error::no_memory && flic::image_too_large(header)) {
        return path + ": image too large (" + std::to_string(header.width) + "x" +
               std::to_string(header.height) + ")";
    }
    return path + ": " + flic::error_text(error);
}

std::string nothing_to_export(const flic::Header& header) {
    if (header.frames == 0) return "the file has no frames: nothing to export";
    if (header.width == 0 || header.height == 0) {
        return "the image is empty (" + std::to_string(header.width) + "x" +
               std::to_string(header.height) + "): nothing to export";
    }
    return "";
}

}  // namespace flicdump
