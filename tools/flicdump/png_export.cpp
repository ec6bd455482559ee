#include "png_export.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "output.h"

namespace flicdump {

PngExport::PngExport(const std::string& directory, int frames)
    : directory_(directory), digits_(frames > 9999 ? 5 : 4) {
    if (::mkdir(directory.c_str(), 0777) == 0) return;
    const int error = errno;
    struct stat st;
    if (error == EEXIST && ::stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
    failure_ = directory + ": " + std::strerror(error == EEXIST ? ENOTDIR : error);
}

std::string PngExport::path(int number) const {
    char name[16];
    std::snprintf(name, sizeof name, "%0*d.png", digits_, number);
    return directory_ + "/" + name;
}

bool PngExport::add(const ShownFrame& frame) {
    if (!failure_.empty()) return false;
    const std::string name = path(frame.number);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(frame.width);
    image.height = static_cast<png_uint_32>(frame.height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 256;  // all of them, so that the index depth is 8 bits
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    png_.resize(size);
    if (!png_image_write_to_memory(&image, png_.data(), &size, 0, frame.pixels, 0,
                                   frame.palette.data())) {
        failure_ = name + ": libpng: " + image.message;
        png_image_free(&image);
        return false;
    }
    Output out = Output::create(name);
    if (!out.write(png_.data(), size) || !out.finish()) {
        failure_ = name + ": " + std::strerror(out.error());
        return false;
    }
    return true;
}

}  // namespace flicdump
