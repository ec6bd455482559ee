#include "test_files.h"

#include <gif_lib.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace flicmaketest {

void write_indexed_png(const std::string& path, const flicwriter::Image& image,
                       const flicwriter::RgbPalette& palette, int entries) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB_COLORMAP;
    png.colormap_entries = static_cast<png_uint_32>(entries);
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, palette.data())) {
        throw std::runtime_error(path + ": " + png.message);
    }
}

void write_rgb_png(const std::string& path, int width, int height,
                   const std::vector<std::uint8_t>& rgb) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr)) {
        throw std::runtime_error(path + ": " + png.message);
    }
}

namespace {

ColorMapObject* colour_map(const std::vector<std::uint8_t>& rgb) {
    int size = 2;
    while (size * 3 < static_cast<int>(rgb.size())) size *= 2;
    std::vector<GifColorType> colours(size, GifColorType{0, 0, 0});
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        colours[i / 3] = {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    return GifMakeMapObject(size, colours.data());
}

}  // namespace

void write_gif(const std::string& path, int width, int height,
               const std::vector<std::uint8_t>& global_colours,
               const std::vector<GifImage>& images) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif) throw std::runtime_error(path + ": " + GifErrorString(error));
    EGifSetGifVersion(gif, true);
    ColorMapObject* global = colour_map(global_colours);
    EGifPutScreenDesc(gif, width, height, 8, 0, global);
    GifFreeMapObject(global);
    for (const GifImage& image : images) {
        GraphicsControlBlock control{image.disposal, false, image.delay, image.transparent};
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&control, extension);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
        ColorMapObject* local =
            image.local_colours.empty() ? nullptr : colour_map(image.local_colours);
        EGifPutImageDesc(gif, image.left, image.top, image.width, image.height, false, local);
        if (local) GifFreeMapObject(local);
        std::vector<GifPixelType> line;
        for (int y = 0; y < image.height; ++y) {
            line.assign(image.indices.begin() + y * image.width,
                        image.indices.begin() + (y + 1) * image.width);
            EGifPutLine(gif, line.data(), image.width);
        }
        // giflib keeps its copy of a local colour table until the next one, and not past the
        // file's end.
        if (gif->Image.ColorMap) {
            GifFreeMapObject(gif->Image.ColorMap);
            gif->Image.ColorMap = nullptr;
        }
    }
    EGifCloseFile(gif, &error);
}

std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

Ran run(const std::string& command) {
    char name[] = "/tmp/flicmake-stderr-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    const int raw = std::system((command + " 2>" + name + " </dev/null").c_str());
    std::ifstream in(name);
    Ran r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1,
          std::string(std::istreambuf_iterator<char>(in), {})};
    std::remove(name);
    return r;
}

}  // namespace flicmaketest
