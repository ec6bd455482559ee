// libFuzzer target: flicmake's PNG, GIF and FLIC readers on hostile bytes (a PNG's chunks with
// their CRCs made right). What they accept is checked, and a wrong answer traps: every frame of
// the stated size with a whole picture, every PNG as its samples (libpng's, untransformed)
// become flicmake's indices, or 8-bit colours laid over black by their alpha or tRNS, and what
// is no PNG refused by the PNG reader, every GIF frame as a viewer composes it (each image's own
// or the global table, its transparent colour, what the frame before left after its disposal,
// black where no image has drawn), every FLIC frame as zoetix's decoder plays it with the 8
// bits of its COLOR_256 colours, the same answer from memory and from a file, and the frames
// made into an FLC by flicmake's own path and read back through zoetix's decoder showing the
// same colours for the same times.

#include <gif_lib.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "flic/chunks.h"
#include "flic/decoder.h"
#include "flic_input.h"
#include "flicwriter/file.h"
#include "flicwriter/movie.h"
#include "frame_colours.h"
#include "fuzz_checks.h"
#include "gif_input.h"
#include "png_input.h"
#include "shots.h"

namespace {

using flicmake::ReadFrame;

using fuzzing::as_shown;
using fuzzing::check;
using fuzzing::same_colours;
using fuzzing::Shown;

// One file for the whole run, so that each input is also read from a path.
const std::string& scratch_path() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        std::string p = std::string(dir && *dir ? dir : "/tmp") + "/fuzz_flicmake_readers." +
                        std::to_string(::getpid());
        return p;
    }();
    return path;
}

void write_scratch(const std::uint8_t* data, std::size_t size) {
    // Registered after the path is made, so that it runs before the path is destroyed.
    static const bool removed_at_exit =
        std::atexit([] { std::remove(scratch_path().c_str()); }) == 0;
    (void)removed_at_exit;
    std::FILE* f = std::fopen(scratch_path().c_str(), "wb");
    check(f != nullptr);
    check(size == 0 || std::fwrite(data, 1, size, f) == size);
    check(std::fclose(f) == 0);
}

bool same(const ReadFrame& a, const ReadFrame& b) {
    return a.name == b.name && a.width == b.width && a.height == b.height &&
           a.indexed == b.indexed && a.pixels == b.pixels &&
           (!a.indexed || a.palette == b.palette) && a.time == b.time;
}

std::uint32_t big_endian(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// libpng refuses a critical chunk whose CRC is wrong and drops an ancillary one, so that almost
// every mutation of a PNG would end there: the fuzzer's PNGs are read with each chunk's CRC
// made right, up to a chunk whose length runs past the end.
void mend_crcs(std::vector<std::uint8_t>& png) {
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t n = big_endian(png.data() + at);
        if (n > png.size() - at - 12) return;
        const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, png.data() + at + 4, n + 4));
        for (int i = 0; i < 4; ++i) {
            png[at + 8 + n + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        }
        at += 12 + std::size_t(n);
    }
}

// The first PLTE chunk of a PNG, found by walking its chunks; null when there is none.
const std::uint8_t* find_plte(const std::uint8_t* data, std::size_t size, std::size_t& length) {
    for (std::size_t at = 8; at + 12 <= size;) {
        const std::uint32_t n = big_endian(data + at);
        if (n > size - at - 12) return nullptr;
        if (std::memcmp(data + at + 4, "PLTE", 4) == 0) {
            length = n;
            return data + at + 8;
        }
        at += 12 + std::size_t(n);
    }
    return nullptr;
}

// The PNG again, read by libpng with no transformation but Adam7's undoing: its samples as the
// file holds them, to check flicmake's transformations against.
struct RawPng {
    png_uint_32 width = 0, height = 0;
    int colour_type = 0, depth = 0, channels = 0;
    std::size_t row_bytes = 0;
    std::vector<std::uint8_t> data;
    bool has_trns = false;
    png_color_16 trns_colour{};
    std::vector<std::uint8_t> trns_alphas;

    unsigned sample(png_uint_32 y, std::size_t i) const {
        const std::uint8_t* row = data.data() + y * row_bytes;
        if (depth == 16) return unsigned(row[2 * i]) << 8 | row[2 * i + 1];
        if (depth == 8) return row[i];
        const std::size_t bit = i * depth;
        return (row[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
    }
};

struct RawMemory {
    const std::uint8_t* data;
    std::size_t size, at;
};

void raw_error(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void raw_warning(png_structp, png_const_charp) {}
void raw_read(png_structp png, png_bytep out, png_size_t length) {
    RawMemory& m = *static_cast<RawMemory*>(png_get_io_ptr(png));
    if (length > m.size - m.at) png_error(png, "Read Error");
    std::memcpy(out, m.data + m.at, length);
    m.at += length;
}

bool read_raw_png(const std::uint8_t* data, std::size_t size, RawPng& raw) {
    RawMemory memory{data, size, 8};
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, raw_error, raw_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    check(info != nullptr);
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &memory, raw_read);
    png_set_sig_bytes(png, 8);
    png_set_user_limits(png, 0xFFFF, 0xFFFF);
    png_read_info(png, info);
    raw.width = png_get_image_width(png, info);
    raw.height = png_get_image_height(png, info);
    raw.colour_type = png_get_color_type(png, info);
    raw.depth = png_get_bit_depth(png, info);
    raw.channels = png_get_channels(png, info);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_bytep alphas = nullptr;
        int count = 0;
        png_color_16p colour = nullptr;
        png_get_tRNS(png, info, &alphas, &count, &colour);
        raw.has_trns = true;
        if (colour) raw.trns_colour = *colour;
        if (alphas) raw.trns_alphas.assign(alphas, alphas + count);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    raw.row_bytes = png_get_rowbytes(png, info);
    raw.data.resize(raw.row_bytes * raw.height);
    rows.resize(raw.height);
    for (png_uint_32 y = 0; y < raw.height; ++y) rows[y] = raw.data.data() + y * raw.row_bytes;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

std::uint8_t over_black(unsigned component, unsigned alpha) {
    return static_cast<std::uint8_t>((component * alpha + 127) / 255);
}

// flicmake's rule for a PNG: an indexed picture keeps its indices, with its palette as its
// PLTE chunk gives it (tRNS's alphas laid over black) and black past it; every other kind is
// 8-bit colours, 16-bit samples keeping their high byte and fewer bits spread over 0 to 255,
// laid over black by their alpha, or by tRNS's transparent colour matched at the file's depth.
void check_png(const std::uint8_t* data, std::size_t size, const ReadFrame& frame) {
    check(!frame.time.has_value());
    RawPng raw;
    check(read_raw_png(data, size, raw));
    check(frame.width == int(raw.width) && frame.height == int(raw.height));
    check(frame.indexed == (raw.colour_type == PNG_COLOR_TYPE_PALETTE));
    const std::size_t width = raw.width;
    if (frame.indexed) {
        std::size_t length = 0;
        const std::uint8_t* plte = find_plte(data, size, length);
        check(plte != nullptr);  // libpng refuses an indexed PNG without one
        // libpng drops the entries past what the bit depth (IHDR's, the first chunk) can index.
        check(size > 24);
        const std::size_t count = std::min(length / 3, std::size_t{1} << data[24]);
        check(count >= 1 && count <= 256);
        for (std::size_t c = 0; c < 768; ++c) {
            const std::size_t entry = c / 3;
            const unsigned alpha = entry < raw.trns_alphas.size() ? raw.trns_alphas[entry] : 255;
            check(frame.palette[c] == (c < 3 * count ? over_black(plte[c], alpha) : 0));
        }
        // An index past the palette is kept too: it shows the black the palette is past its
        // entries, as viewers show it (libpng only warns of it).
        for (png_uint_32 y = 0; y < raw.height; ++y) {
            for (std::size_t x = 0; x < width; ++x) {
                check(frame.pixels[y * width + x] == raw.sample(y, x));
            }
        }
        return;
    }
    const unsigned max = (1u << raw.depth) - 1;
    const auto to_8_bits = [&](unsigned v) {
        return raw.depth == 16 ? v >> 8 : raw.depth == 8 ? v : v * 255 / max;
    };
    const bool alpha_channel = raw.colour_type & PNG_COLOR_MASK_ALPHA;
    const bool grey = !(raw.colour_type & PNG_COLOR_MASK_COLOR);
    const int colours = grey ? 1 : 3;
    // The PNG's own rule: a tRNS sample's bits past the depth are not part of it.
    const unsigned trns[3] = {
        (grey ? raw.trns_colour.gray : raw.trns_colour.red) & max,
        raw.trns_colour.green & max,
        raw.trns_colour.blue & max,
    };
    for (png_uint_32 y = 0; y < raw.height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t first = x * raw.channels;
            unsigned alpha = 255;
            if (alpha_channel) {
                alpha = to_8_bits(raw.sample(y, first + colours));
            } else if (raw.has_trns) {
                bool match = true;
                for (int c = 0; c < colours; ++c) match &= raw.sample(y, first + c) == trns[c];
                if (match) alpha = 0;
            }
            const std::uint8_t* got = &frame.pixels[3 * (y * width + x)];
            for (int c = 0; c < 3; ++c) {
                const unsigned v = to_8_bits(raw.sample(y, first + (grey ? 0 : c)));
                check(got[c] == over_black(v, alpha));
            }
        }
    }
}

// The GIF again, straight from giflib, to compose its frames against.
struct Memory {
    const std::uint8_t* data;
    std::size_t size, at;
};

int read_memory(GifFileType* gif, GifByteType* out, int length) {
    Memory& m = *static_cast<Memory*>(gif->UserData);
    const std::size_t n = std::min(std::size_t(length), m.size - m.at);
    std::memcpy(out, m.data + m.at, n);
    m.at += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

void check_gif(const std::uint8_t* data, std::size_t size, const std::vector<ReadFrame>& frames) {
    Memory memory{data, size, 0};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&memory, read_memory, &error));
    check(gif != nullptr && DGifSlurp(gif.get()) == GIF_OK);
    check(int(frames.size()) == gif->ImageCount);
    const int width = gif->SWidth, height = gif->SHeight;
    // By any image so far; bytes, as a std::vector<bool>'s bit iterator was a call a pixel.
    std::vector<std::uint8_t> drawn(std::size_t(width) * height, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const ReadFrame& frame = frames[i];
        check(frame.width == width && frame.height == height && !frame.indexed);
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& d = image.ImageDesc;
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(gif.get(), i, &control);
        check(frame.time == std::uint64_t(control.DelayTime < 2 ? 10 : control.DelayTime) *
                                flicmake::kTicksPerHundredth);
        const ColorMapObject* table = d.ColorMap ? d.ColorMap : gif->SColorMap;
        // The frame before and how it left the screen.
        GraphicsControlBlock before{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        const GifImageDesc* b = i > 0 ? &gif->SavedImages[i - 1].ImageDesc : nullptr;
        if (b) DGifSavedExtensionToGCB(gif.get(), i - 1, &before);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::size_t at = std::size_t(y) * width + x;
                const std::uint8_t* got = &frame.pixels[3 * at];
                const bool inside =
                    x >= d.Left && x < d.Left + d.Width && y >= d.Top && y < d.Top + d.Height;
                if (inside) {
                    const int index =
                        image.RasterBits[std::size_t(y - d.Top) * d.Width + (x - d.Left)];
                    if (index != control.TransparentColor) {
                        drawn[at] = 1;
                        if (index < table->ColorCount) {
                            const GifColorType& c = table->Colors[index];
                            check(got[0] == c.Red && got[1] == c.Green && got[2] == c.Blue);
                        } else {
                            check(got[0] == 0 && got[1] == 0 && got[2] == 0);
                        }
                        continue;
                    }
                }
                if (!drawn[at]) {
                    check(got[0] == 0 && got[1] == 0 && got[2] == 0);
                    continue;
                }
                // Not drawn by this image: what the frame before left.
                const bool in_before = b && x >= b->Left && x < b->Left + b->Width && y >= b->Top &&
                                       y < b->Top + b->Height;
                if (in_before && before.DisposalMode == DISPOSE_BACKGROUND) {
                    check(got[0] == 0 && got[1] == 0 && got[2] == 0);
                } else if (!in_before || before.DisposalMode != DISPOSE_PREVIOUS) {
                    check(std::memcmp(got, &frames[i - 1].pixels[3 * at], 3) == 0);
                }
            }
        }
    }
}

// The frames made into an FLC as flicmake makes it, and read back through zoetix's decoder.
void check_round_trip(const std::vector<ReadFrame>& frames, bool whole_ms) {
    std::uint64_t pixels = 0;
    for (const ReadFrame& f : frames) pixels += std::uint64_t(f.width) * f.height;
    if (pixels > (std::uint64_t{1} << 22)) return;  // time better spent on other inputs
    std::vector<ReadFrame> used = frames;
    flicmake::MakeOptions options;
    std::vector<std::string> notes;
    std::string problem;
    const auto shots = flicmake::make_shots(used, options, notes, problem);
    if (!shots) {
        // Only more colours than a palette holds are refused for an FLC of these frames.
        check(problem.find("colours") != std::string::npos);
        return;
    }
    const auto file = flicwriter::encode_movie(*shots, options.type, problem);
    if (!file) {
        // Long GIF and FLC delays take empty frames, and a header counts 65535 frames at most;
        // a FLIC's frames of no pixels are no FLIC's.
        check(problem.find("more than a FLIC header counts") != std::string::npos ||
              (pixels == 0 && problem.find("a FLIC is 1x1 to 65535x65535") != std::string::npos));
        return;
    }
    // Read back, each empty frame a whole picture: not when they are many.
    if (file->frames.size() * (pixels / frames.size()) > (std::uint64_t{1} << 24)) return;
    const flicwriter::Bytes bytes = flicwriter::write_file(*file);
    std::vector<ReadFrame> back;
    check(flicmake::read_flic(bytes, "made.flc", back, problem));
    std::vector<Shown> want = as_shown(frames, 0), got = as_shown(back, 0);
    check(want.size() == got.size());
    const bool timed = frames.front().time.has_value();
    for (std::size_t i = 0; i < want.size(); ++i) {
        check(same_colours(*want[i].frame, *got[i].frame));
        // GIF times are whole hundredths and an FLC's whole milliseconds, which an FLC holds;
        // an FLI's jiffies are rounded to them.
        if (timed && whole_ms) check(want[i].time == got[i].time);
    }
}

// A FLIC: the frames flicmake reads are those zoetix's decoder plays, frame 1 to the last, each
// for its delay in the file's unit, and each palette component the decoder's 6 bits (those of
// COLOR_64, or the top 6 of COLOR_256) with its low bits the 8-bit colour's only where a
// COLOR_256 chunk gave one, else the 6 bits widened. A refusal names the frame the decoder
// stopped at, or the file.
void check_flic(const std::uint8_t* data, std::size_t size, const std::vector<ReadFrame>& frames,
                bool ok, const std::string& problem, const std::string& name) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    flic::MemorySource source(bytes);
    flic::Decoder decoder;
    if (const flic::Error e = decoder.open(source); e != flic::Error::ok) {
        check(!ok && problem == name + ": " + flic::error_text(e));
        return;
    }
    const flic::Header& header = decoder.header();
    const std::uint64_t unit = header.is_flc() ? flicmake::kTicksPerMs : flicmake::kTicksPerJiffy;
    const std::size_t area = std::size_t(decoder.width()) * decoder.height();
    // No COLOR_256 chunk without its type's two bytes somewhere in the file.
    static const std::uint8_t kColor256Type[2] = {flic::kColor256 & 0xFF, flic::kColor256 >> 8};
    const bool may_have_256 =
        std::search(data, data + size, kColor256Type, kColor256Type + 2) != data + size;
    for (int n = 1; n <= header.frames; ++n) {
        if (const flic::Error e = decoder.next_frame(); e != flic::Error::ok) {
            check(!ok &&
                  problem == name + ", frame " + std::to_string(n) + ": " + flic::error_text(e));
            return;
        }
        // flicmake keeps the frames it read before one it refuses.
        check(frames.size() >= std::size_t(n));
        const ReadFrame& f = frames[n - 1];
        check(f.name == name + ", frame " + std::to_string(n));
        check(f.indexed && f.width == decoder.width() && f.height == decoder.height());
        check(f.pixels.size() == area &&
              std::equal(f.pixels.begin(), f.pixels.end(), decoder.pixels()));
        check(f.time == std::uint64_t{decoder.delay()} * unit);
        const flic::Palette& shown = decoder.palette();
        for (std::size_t c = 0; c < shown.size(); ++c) {
            check(f.palette[c] >> 2 == shown[c]);
            check(may_have_256 || f.palette[c] == flicwriter::widened(shown[c]));
        }
    }
    if (header.frames == 0) {
        check(!ok && problem == name + ": the file holds no frame");
        return;
    }
    check(ok && frames.size() == header.frames);
}

// A FLIC's frames as flicmake holds them all, or nothing when they would be more than this
// target spends on an input: a header may count 65535 frames of 65535x65535.
bool flic_small_enough(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    flic::MemorySource source(bytes);
    flic::Decoder decoder;
    if (decoder.open(source) != flic::Error::ok) return true;
    return std::uint64_t(decoder.header().frames) * decoder.width() * decoder.height() <=
           (std::uint64_t{1} << 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const bool png = size >= 8 && std::memcmp(data, kPng, 8) == 0;
    const bool gif =
        size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0);
    const bool flic = size >= 6 && (data[5] == 0xAF && (data[4] == 0x11 || data[4] == 0x12));
    const std::string& path = scratch_path();
    if (!png) {
        // What is not a PNG by its signature the PNG reader refuses at once, as flicmake reads
        // it only when it is one.
        ReadFrame frame;
        std::string problem;
        check(!flicmake::read_png(data, size, path, frame, problem) &&
              problem == path + ": not a PNG file");
    }
    if (!png && !gif && !flic) return 0;
    if (flic && !flic_small_enough(data, size)) return 0;
    std::vector<std::uint8_t> mended;
    if (png) {
        mended.assign(data, data + size);
        mend_crcs(mended);
        data = mended.data();
    }
    write_scratch(data, size);
    if (!png) {
        ReadFrame frame;
        std::string problem;
        check(!flicmake::read_png(path, frame, problem) && problem == path + ": not a PNG file");
    }
    std::vector<ReadFrame> frames, from_file;
    std::string problem, file_problem;
    bool ok, file_ok;
    if (png) {
        ReadFrame frame, file_frame;
        ok = flicmake::read_png(data, size, path, frame, problem);
        file_ok = flicmake::read_png(path, file_frame, file_problem);
        if (ok) frames.push_back(std::move(frame));
        if (file_ok) from_file.push_back(std::move(file_frame));
    } else if (gif) {
        ok = flicmake::read_gif(data, size, path, frames, problem);
        file_ok = flicmake::read_gif(path, from_file, file_problem);
    } else {
        ok = flicmake::read_flic(std::vector<std::uint8_t>(data, data + size), path, frames,
                                 problem);
        file_ok = flicmake::read_flic(path, from_file, file_problem);
        check_flic(data, size, frames, ok, problem, path);
    }
    check(ok == file_ok);
    if (!ok) {
        check(!problem.empty() && problem == file_problem);
        return 0;
    }
    check(!frames.empty() && frames.size() == from_file.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const ReadFrame& f = frames[i];
        check(same(f, from_file[i]));
        // A FLIC's frames are the decoder's, of no pixels for a header of no width or height:
        // flicmake refuses them when it makes the file.
        check(flic || (f.width >= 1 && f.height >= 1));
        const std::size_t area = std::size_t(f.width) * f.height;
        check(area <= flic::kMaxPixels);
        check(f.pixels.size() == (f.indexed ? area : 3 * area));
    }
    if (png) {
        check_png(data, size, frames.front());
    } else if (gif) {
        check_gif(data, size, frames);
    }
    // An FLI's jiffies are rounded to an FLC's milliseconds; an FLC's are kept.
    const bool whole_ms = !flic || data[4] == 0x12;
    check_round_trip(frames, whole_ms);
    return 0;
}
