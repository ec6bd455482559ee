/*
 * Writes each frame as its own PNG file, compressed in memory first and then written through a
 * checked Output. The first failure is kept in `failure_`, which makes add() refuse later frames,
 * and finish() completes that message with what is left on disk.
 */
#include "png_export.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "output.h"

namespace flicdump {

// With 12000 frames the width is 5 and frame 7 becomes 00007.png; up to 9999 frames it is
// 0007.png.
PngExport::PngExport(const std::string& directory, int frames, const FileId& input)
    : directory_(directory), frames_(frames), digits_(frames > 9999 ? 5 : 4), input_(input) {}

std::string PngExport::path(int number) const {
    char name[16];
    std::snprintf(name, sizeof name, "%0*d.png", digits_, number);
    return directory_ + "/" + name;
}

// Every frame's name: the directory is resolved once, each name in it only looked up.
std::vector<Place> PngExport::places() const {
    std::vector<Place> out;
    const Place folder = Place::of(directory_);
    for (int n = 1; n <= frames_; ++n) {
        Place place;
        place.name = path(n);
        place.canonical = folder.canonical + path(n).substr(directory_.size());
        struct stat st;
        if (::stat(place.name.c_str(), &st) == 0) {
            place.exists = true;
            place.regular = S_ISREG(st.st_mode);
            place.id = {st.st_dev, st.st_ino};
        }
        out.push_back(std::move(place));
    }
    return out;
}

bool PngExport::begin(flic::Source&, const flic::Header* header) {
    if (header == nullptr) return true;
    if (const std::string nothing = nothing_to_export(*header); !nothing.empty()) {
        failure_ = directory_ + ": " + nothing;
        return false;
    }
    return true;
}

bool PngExport::make_directory() {
    if (::mkdir(directory_.c_str(), 0777) == 0) {
        made_directory_ = true;
        return true;
    }
    // Saved at once, since the stat() below may overwrite errno.
    const int error = errno;
    struct stat st;
    if (error == EEXIST && ::stat(directory_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        return true;
    }
    // EEXIST here means that the name is taken by something other than a usable directory, so the
    // message says "Not a directory" instead of "File exists".
    failure_ = directory_ + ": " + std::strerror(error == EEXIST ? ENOTDIR : error);
    return false;
}

bool PngExport::add(const ShownFrame& frame) {
    if (!failure_.empty()) return false;
    if (frame.index == 1 && !make_directory()) return false;
    const std::string name = path(frame.number);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(frame.width);
    image.height = static_cast<png_uint_32>(frame.height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 256;  // all of them, so that the index depth is 8 bits
    // An upper bound for the buffer. The write call replaces `size` with the true length, and only
    // that many bytes go to the file.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    png_.resize(size);
    if (!png_image_write_to_memory(&image, png_.data(), &size, 0, frame.pixels, 0,
                                   frame.palette.data())) {
        failure_ = name + ": libpng: " + image.message;
        png_image_free(&image);
        return false;
    }
    Output out(name, input_);
    if (!out.open() || !out.write(png_.data(), size) || !out.finish()) {
        // failure() and abandon() both act on `out`, and the second removes a partial file that
        // this run created.
        failure_ = out.failure() + out.abandon();
        return false;
    }
    ++written_;
    return true;
}

bool PngExport::finish() {
    if (failure_.empty()) return true;
    if (written_ > 0) {
        // The range has no gaps, because nothing is written after the first failure.
        failure_ += "; " + directory_ + " holds frames 1 to " + std::to_string(written_) + " of " +
                    std::to_string(frames_);
    } else if (made_directory_ && ::rmdir(directory_.c_str()) == 0) {
        failure_ += "; " + directory_ + ", made for it, was removed";
        made_directory_ = false;
    }
    return false;
}

}  // namespace flicdump
