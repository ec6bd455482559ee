/*
 * Writes PNG and GIF files from pixel values the tests supply, and runs command lines with their
 * errors kept. Two of the PNG writers go through libpng's simplified API for plain 8-bit pictures;
 * write_png uses the row-based API, which gives it control of depth, colour type, interlacing and
 * the tRNS chunk. write_gif drives giflib's encoder, which writes as it is called, so the order of
 * the calls is the order of the blocks in the file. A file that cannot be opened, or a picture
 * libpng refuses, ends in a std::runtime_error that names the path; run hands its exit status back
 * to the caller instead.
 */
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

// Pixels are one index a byte in rows without padding (a stride of 0 tells libpng so):
// image.pixels must hold width * height bytes, and palette at least 3 * entries.
void write_indexed_png(const std::string& path, const flicwriter::Image& image,
                       const flicwriter::RgbPalette& palette, int entries) {
    png_image png{};
    // libpng checks the version before it uses the struct, and expects the fields not set here to
    // be zero, hence the {} above.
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
    // No colour map goes with PNG_FORMAT_RGB, so the last argument is null; rgb must hold 3 *
    // width * height bytes.
    if (!png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr)) {
        throw std::runtime_error(path + ": " + png.message);
    }
}

namespace {

// Owns the libpng structs and the file, so that each throw in write_png releases what was made so
// far. The structs may still be null: png_destroy_write_struct accepts that, while fclose needs
// the check.
struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::FILE* file = nullptr;
    ~PngWriter() {
        png_destroy_write_struct(&png, &info);
        if (file) std::fclose(file);
    }
};

// Samples per pixel. The default covers grey and palette pictures, whose pixel is a single grey or
// index.
int channels_of(int colour_type) {
    switch (colour_type) {
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return 4;
        default:
            return 1;
    }
}

}  // namespace

void write_png(const std::string& path, const Png& p) {
    const int channels = channels_of(p.colour_type);
    const std::size_t per_row = std::size_t(p.width) * channels;
    // The loops below index samples without checks, so a wrong count is refused here.
    if (p.samples.size() != per_row * p.height) throw std::runtime_error(path + ": samples");
    // The rows packed as the file holds them: low depths from the top bit, 16 bits big-endian.
    const std::size_t row_bytes = (per_row * p.bit_depth + 7) / 8;
    // Must start as zeros, since samples of fewer than 8 bits are ORed into their byte.
    std::vector<std::uint8_t> data(row_bytes * p.height, 0);
    for (int y = 0; y < p.height; ++y) {
        std::uint8_t* row = data.data() + y * row_bytes;
        for (std::size_t i = 0; i < per_row; ++i) {
            const unsigned v = p.samples[y * per_row + i];
            if (p.bit_depth == 16) {
                row[2 * i] = static_cast<std::uint8_t>(v >> 8);
                row[2 * i + 1] = static_cast<std::uint8_t>(v);
            } else if (p.bit_depth == 8) {
                row[i] = static_cast<std::uint8_t>(v);
            } else {
                // At 2 bits, sample 1 starts at bit 2 and is shifted left by 8 - 2 - 2 = 4, so a 3
                // there becomes 0x30. A sample must fit its depth: a 4 would become 0x40 and land
                // in its neighbour's bits.
                const std::size_t bit = i * p.bit_depth;
                row[bit / 8] |= static_cast<std::uint8_t>(v << (8 - p.bit_depth - bit % 8));
            }
        }
    }
    // These point into data, which must not be resized from here on.
    std::vector<png_bytep> rows(p.height);
    for (int y = 0; y < p.height; ++y) rows[y] = data.data() + y * row_bytes;

    std::vector<png_color> entries;
    for (std::size_t i = 0; i + 2 < p.palette.size(); i += 3) {
        entries.push_back({p.palette[i], p.palette[i + 1], p.palette[i + 2]});
    }
    std::vector<png_byte> alphas;
    png_color_16 colour{};
    // tRNS has two forms: a list of alphas for an indexed picture, which may be shorter than the
    // palette (the entries left over are opaque), or one colour at the file's own depth for the
    // others.
    if (p.colour_type == PNG_COLOR_TYPE_PALETTE) {
        for (const std::uint16_t a : p.transparent) alphas.push_back(static_cast<png_byte>(a));
    } else if (p.transparent.size() == 1) {
        colour.gray = p.transparent[0];
    } else if (p.transparent.size() == 3) {
        colour = {0, p.transparent[0], p.transparent[1], p.transparent[2], 0};
    }

    // Everything that lives across libpng's jump is made before it.
    PngWriter w;
    w.file = std::fopen(path.c_str(), "wb");
    if (!w.file) throw std::runtime_error(path + ": cannot be written");
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // Without a png struct no info struct is made, so the one check below catches both failures.
    w.info = w.png ? png_create_info_struct(w.png) : nullptr;
    if (!w.info) throw std::runtime_error(path + ": out of memory");
    // An error in any libpng call below jumps back here and becomes an exception. No local is
    // assigned after this point, so their values still hold after the jump.
    if (setjmp(png_jmpbuf(w.png))) throw std::runtime_error(path + ": libpng refused it");
    png_init_io(w.png, w.file);
    png_set_IHDR(w.png, w.info, p.width, p.height, p.bit_depth, p.colour_type,
                 p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!entries.empty()) {
        png_set_PLTE(w.png, w.info, entries.data(), static_cast<int>(entries.size()));
    }
    if (!p.transparent.empty()) {
        // An empty alphas means the single-colour form: a count of 1 and a pointer to colour.
        png_set_tRNS(w.png, w.info, alphas.empty() ? nullptr : alphas.data(),
                     alphas.empty() ? 1 : static_cast<int>(alphas.size()),
                     alphas.empty() ? &colour : nullptr);
    }
    png_write_info(w.png, w.info);
    png_set_interlace_handling(w.png);
    // Takes whole rows even for Adam7: libpng goes over them once a pass and picks out that pass's
    // pixels.
    png_write_image(w.png, rows.data());
    png_write_end(w.png, nullptr);
}

namespace {

// GifMakeMapObject takes only powers of two, so the table is padded with black: 3 colours (9
// bytes) grow size from 2 to 4. The result is a copy that the caller frees.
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
    // Chooses GIF89a, which the graphics control extensions need; it has to come before the screen
    // descriptor, as the header is written with that.
    EGifSetGifVersion(gif, true);
    ColorMapObject* global = colour_map(global_colours);
    EGifPutScreenDesc(gif, width, height, 8, 0, global);
    GifFreeMapObject(global);
    for (const GifImage& image : images) {
        // A transparent index of -1 is giflib's value for none. The extension applies to the image
        // that follows it, so it is put before the image's descriptor.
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
            // The line is copied because EGifPutLine wants a pointer to non-const pixels. indices
            // must hold width * height entries.
            line.assign(image.indices.begin() + y * image.width,
                        image.indices.begin() + (y + 1) * image.width);
            EGifPutLine(gif, line.data(), image.width);
        }
        // giflib keeps its copy of a local colour table until the next one, and not past the
        // file's end.
        if (gif->Image.ColorMap) {
            GifFreeMapObject(gif->Image.ColorMap);
            // Cleared so that giflib does not find a freed table here.
            gif->Image.ColorMap = nullptr;
        }
    }
    EGifCloseFile(gif, &error);
}

// Between single quotes the shell takes every character as it is, so s must not hold a single
// quote itself.
std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

// The redirections are added to the end of the text, so in a command joined with && or ; they
// apply to its last part only. Standard output is not caught. The status is -1 if the shell did
// not exit normally.
Ran run(const std::string& command) {
    char name[] = "/tmp/flicmake-stderr-XXXXXX";
    // Fills in the X's in place, which is why name is an array. Only the name is needed, as the
    // shell opens the file itself.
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
