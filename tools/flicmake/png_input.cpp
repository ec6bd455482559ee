/*
 * Reads a PNG through libpng, from a file or from bytes in memory, into a ReadFrame. Both read_png
 * calls check the 8-byte signature and leave the rest to read_png_from, where libpng is set to
 * deliver one byte a pixel for palette pictures and four (R, G, B, alpha) for others; that alpha
 * is then multiplied in and dropped. A libpng error jumps from on_error back to the setjmp, where
 * the structs are freed and the message goes into `problem`.
 */
#include "png_input.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "flic/decoder.h"

namespace flicmake {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// libpng reports errors by longjmp: the message is kept here before it jumps.
struct ErrorState {
    std::string message;
};

// libpng does not allow an error handler to return, so this must end in the jump.
void on_error(png_structp png, png_const_charp message) {
    static_cast<ErrorState*>(png_get_error_ptr(png))->message = message;
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

// Bytes in memory, read as libpng reads a file: running out is an error.
struct Memory {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

void read_memory(png_structp png, png_bytep out, png_size_t length) {
    Memory& memory = *static_cast<Memory*>(png_get_io_ptr(png));
    // `at` never passes `size`: it starts at 8, with `size` already checked to be at least 8, and
    // grows only by lengths that passed this test, so the subtraction cannot wrap.
    if (length > memory.size - memory.at) png_error(png, "Read Error");
    std::memcpy(out, memory.data + memory.at, length);
    memory.at += length;
}

// An 8-bit component of the given alpha over black, rounded to the nearest.
std::uint8_t over_black(unsigned component, unsigned alpha) {
    // Adding 127 before dividing does the rounding: 200 at alpha 128 gives 25727 / 255 = 100, and
    // alpha 255 gives the component back unchanged.
    return static_cast<std::uint8_t>((component * alpha + 127) / 255);
}

// The PNG after its signature, from `file` or else from `memory`.
bool read_png_from(std::FILE* file, Memory* memory, const std::string& path, ReadFrame& frame,
                   std::string& problem) {
    ErrorState state;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        problem = path + ": out of memory";
        return false;
    }
    // Everything that lives across the jump is made before it.
    std::vector<png_bytep> rows;
    std::vector<std::uint8_t> data;
    // The first pass gets 0 and goes on; an error in a later libpng call comes back here with 1,
    // when `frame` may already be partly filled.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        problem = path + ": damaged PNG (" + state.message + ")";
        return false;
    }
    if (file) {
        png_init_io(png, file);
    } else {
        png_set_read_fn(png, memory, read_memory);
    }
    // Both callers have already consumed the signature, so libpng must start at the first chunk.
    png_set_sig_bytes(png, 8);
    // A side over 65535 fails inside png_read_info and is reported as damage; the area is tested
    // below, before the pixel memory is taken.
    png_set_user_limits(png, 0xFFFF, 0xFFFF);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colour_type = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    if (std::uint64_t{width} * height > flic::kMaxPixels) {
        png_destroy_read_struct(&png, &info, nullptr);
        problem = path + " is " + std::to_string(width) + "x" + std::to_string(height) +
                  ", larger than zoetix plays";
        return false;
    }
    frame.name = path;
    frame.width = static_cast<int>(width);
    frame.height = static_cast<int>(height);
    frame.indexed = colour_type == PNG_COLOR_TYPE_PALETTE;
    if (frame.indexed) {
        // Spreads indices of 1, 2 or 4 bits to a byte each: eight 1-bit pixels take 8 bytes
        // instead of 1.
        if (depth < 8) png_set_packing(png);
        png_colorp entries = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &entries, &count);
        // tRNS gives the first entries an alpha each, laid over black as every other kind's.
        png_bytep alphas = nullptr;
        int alpha_count = 0;
        if (png_get_valid(png, info, PNG_INFO_tRNS)) {
            png_get_tRNS(png, info, &alphas, &alpha_count, nullptr);
        }
        frame.palette.fill(0);
        for (int i = 0; i < count && i < 256; ++i) {
            const png_byte rgb[3] = {entries[i].red, entries[i].green, entries[i].blue};
            // tRNS may be shorter than the palette; entries past its end are opaque.
            const unsigned alpha = i < alpha_count ? alphas[i] : 255;
            for (int c = 0; c < 3; ++c) frame.palette[3 * i + c] = over_black(rgb[c], alpha);
        }
    } else {
        png_set_strip_16(png);
        png_set_expand(png);  // low-bit greys to 8 bits, tRNS to alpha
        png_set_gray_to_rgb(png);
        // The loop at the end reads alpha at 4 * i + 3, so a picture with neither an alpha channel
        // nor tRNS is given an opaque one.
        if (!(colour_type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS)) {
            png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        }
    }
    // The transformations asked for above count in png_get_rowbytes only after this call.
    png_read_update_info(png, info);
    const std::size_t row_bytes = png_get_rowbytes(png, info);
    data.resize(row_bytes * height);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = data.data() + y * row_bytes;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);

    const std::size_t area = std::size_t{width} * height;
    if (frame.indexed) {
        frame.pixels = std::move(data);
        return true;
    }
    frame.pixels.resize(3 * area);
    for (std::size_t i = 0; i < area; ++i) {
        const unsigned alpha = data[4 * i + 3];
        for (int c = 0; c < 3; ++c) frame.pixels[3 * i + c] = over_black(data[4 * i + c], alpha);
    }
    return true;
}

}  // namespace

bool read_png(const std::string& path, ReadFrame& frame, std::string& problem) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        problem = path + ": " + std::strerror(errno);
        return false;
    }
    png_byte signature[8];
    if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        problem = path + ": not a PNG file";
        return false;
    }
    return read_png_from(file.get(), nullptr, path, frame, problem);
}

bool read_png(const std::uint8_t* data, std::size_t size, const std::string& name, ReadFrame& frame,
              std::string& problem) {
    // The size is tested first, since the comparison reads 8 bytes.
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        problem = name + ": not a PNG file";
        return false;
    }
    Memory memory{data, size, 8};
    return read_png_from(nullptr, &memory, name, frame, problem);
}

}  // namespace flicmake
