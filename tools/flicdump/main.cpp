// flicdump: shows what a FLIC file holds and writes its decoded frames as raw records, an
// animated GIF or PNG files.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dump.h"
#include "flic/decoder.h"
#include "frame_export.h"
#include "output.h"
#include "stdio_source.h"
#ifdef FLICDUMP_HAVE_GIF
#include "gif_export.h"
#endif
#ifdef FLICDUMP_HAVE_PNG
#include "png_export.h"
#endif

namespace {

const char kUsage[] =
    "usage: flicdump [--info] [--frames N] [--ring] [--gif OUT.gif [--gif-every-frame]]\n"
    "                [--png DIR] FILE [OUT]\n"
    "  --info         print the header and every frame chunk's offset, size, delay and chunks\n"
    "  OUT            write each frame (768 bytes of R, G, B, then the palette indices row by\n"
    "                 row) to OUT, '-' for standard output: frames 1 to the last by default\n"
    "  --ring         add the ring frame\n"
    "  --frames N     write N frames in play order, looping past the last frame as a player does\n"
#ifdef FLICDUMP_HAVE_GIF
    "  --gif OUT.gif  write frames 1 to the last to OUT.gif ('-': standard output), an animated\n"
    "                 GIF that loops for ever, every picture and colour exact, timed as browsers\n"
    "                 play it: no delay under 2/100 s, pictures faster than that left out\n"
    "  --gif-every-frame\n"
    "                 every frame in the GIF, with delays of 0 and 1/100 s where the file is\n"
    "                 that fast, for tools that honour them\n"
#else
    "  --gif OUT.gif  not in this build: it was made without giflib (Debian: libgif-dev)\n"
#endif
#ifdef FLICDUMP_HAVE_PNG
    "  --png DIR      write frames 1 to the last as DIR/0001.png, DIR/0002.png, ...: 8-bit\n"
    "                 indexed PNGs with each frame's palette, exact\n"
#else
    "  --png DIR      not in this build: it was made without libpng (Debian: libpng-dev)\n"
#endif
    "  --help, -h     show this summary\n";

// What is wrong with the file, in the words of the error, or of the header where it says more.
std::string problem(flic::Error error, flic::Source& source) {
    flic::Header header;
    if (error == flic::Error::no_memory && flic::read_header(source, header) == flic::Error::ok &&
        flic::image_too_large(header)) {
        return "image too large (" + std::to_string(header.width) + "x" +
               std::to_string(header.height) + ")";
    }
    return flic::error_text(error);
}

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

#if !defined(FLICDUMP_HAVE_GIF) || !defined(FLICDUMP_HAVE_PNG)
// An option this build leaves out.
int not_built(const char* option, const char* library, const char* package) {
    std::fprintf(stderr, "flicdump: %s is not in this build: it was made without %s (Debian: %s)\n",
                 option, library, package);
    return 2;
}
#endif

bool is_same_file(std::FILE* file, const char* path) {
    struct stat open_one, named;
    return ::fstat(fileno(file), &open_one) == 0 && ::stat(path, &named) == 0 &&
           open_one.st_dev == named.st_dev && open_one.st_ino == named.st_ino;
}

void report_decode_error(const char* in_path, long frame, flic::Error e, flic::Source& source) {
    if (frame > 0) {
        std::fprintf(stderr, "flicdump: %s: frame %ld: %s\n", in_path, frame, flic::error_text(e));
    } else {
        std::fprintf(stderr, "flicdump: %s: %s\n", in_path, problem(e, source).c_str());
    }
}

// Frames 1..n to the GIF and PNG exports asked for, in one pass; the exit status.
int run_exports(flic::Source& source, const char* in_path, [[maybe_unused]] const char* gif_path,
                [[maybe_unused]] flicdump::GifOptions gif_options,
                [[maybe_unused]] const char* png_dir) {
    flic::Decoder decoder;
    if (flic::Error e = decoder.open(source); e != flic::Error::ok) {
        report_decode_error(in_path, 0, e, source);
        return 1;
    }
    const flic::Header& header = decoder.header();
    if (header.frames > 0 && (header.width == 0 || header.height == 0)) {
        std::fprintf(stderr, "flicdump: %s: the image is empty (%ux%u): nothing to export\n",
                     in_path, header.width, header.height);
        return 1;
    }
    std::vector<std::unique_ptr<flicdump::FrameSink>> sinks;
#ifdef FLICDUMP_HAVE_GIF
    if (gif_path != nullptr)
        sinks.push_back(std::make_unique<flicdump::GifExport>(gif_path, header, gif_options));
#endif
#ifdef FLICDUMP_HAVE_PNG
    if (png_dir != nullptr)
        sinks.push_back(std::make_unique<flicdump::PngExport>(png_dir, header.frames));
#endif
    int status = 0;
    std::vector<flicdump::FrameSink*> ready;
    for (const auto& sink : sinks) {
        if (sink->failure().empty()) {
            ready.push_back(sink.get());
        } else {
            std::fprintf(stderr, "flicdump: %s\n", sink->failure().c_str());
            status = 1;
        }
    }
    if (ready.empty()) return status;
    long frame = 0;
    if (flic::Error e = flicdump::export_frames(decoder, ready, frame); e != flic::Error::ok) {
        report_decode_error(in_path, frame, e, source);
        status = 1;
    }
    for (flicdump::FrameSink* sink : ready) {
        if (!sink->finish()) {
            std::fprintf(stderr, "flicdump: %s\n", sink->failure().c_str());
            status = 1;
        }
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    bool info = false;
    flicdump::Selection selection;
    const char* in_path = nullptr;
    const char* out_path = nullptr;
    const char* gif_path = nullptr;
    const char* png_dir = nullptr;
    flicdump::GifOptions gif_options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--info") {
            info = true;
        } else if (arg == "--ring") {
            selection.ring = true;
        } else if (arg == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            errno = 0;
            const long n = std::strtol(argv[++i], &end, 10);
            if (*argv[i] == '\0' || *end != '\0' || n < 0 || errno != 0) return usage();
            selection.frames = n;
        } else if (arg == "--gif" && i + 1 < argc) {
#ifndef FLICDUMP_HAVE_GIF
            return not_built("--gif", "giflib", "libgif-dev");
#endif
            gif_path = argv[++i];
        } else if (arg == "--gif-every-frame") {
            gif_options.every_frame = true;
        } else if (arg == "--png" && i + 1 < argc) {
#ifndef FLICDUMP_HAVE_PNG
            return not_built("--png", "libpng", "libpng-dev");
#endif
            png_dir = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            return usage();
        } else if (in_path == nullptr) {
            in_path = argv[i];
        } else if (out_path == nullptr) {
            out_path = argv[i];
        } else {
            return usage();
        }
    }
    if (in_path == nullptr ||
        (!info && out_path == nullptr && gif_path == nullptr && png_dir == nullptr)) {
        return usage();
    }

    std::string reason;
    std::FILE* in = flicdump::open_plain_file(in_path, reason);
    if (in == nullptr) {
        std::fprintf(stderr, "flicdump: %s: %s\n", in_path, reason.c_str());
        return 1;
    }
    // An output that is the file being read would be emptied before it is read.
    for (const char* path : {out_path, gif_path}) {
        if (path != nullptr && std::strcmp(path, "-") != 0 && is_same_file(in, path)) {
            std::fprintf(stderr, "flicdump: %s: is the file being read\n", path);
            std::fclose(in);
            return 1;
        }
    }
    flicdump::StdioSource source(in);
    int status = 0;
    if (info) {
        flicdump::Output out = flicdump::Output::standard_output();
        if (flic::Error e = flicdump::print_info(source, out); e != flic::Error::ok) {
            std::fprintf(stderr, "flicdump: %s: %s\n", in_path, problem(e, source).c_str());
            status = 1;
        }
        if (!out.finish()) {
            flicdump::report_failure(out);
            status = 1;
        }
    }
    if (status == 0 && out_path != nullptr) {
        flicdump::Output out = std::strcmp(out_path, "-") == 0 ? flicdump::Output::standard_output()
                                                               : flicdump::Output::create(out_path);
        if (out.failed()) {
            flicdump::report_failure(out);
            std::fclose(in);
            return 1;
        }
        long frame = 0;
        if (flic::Error e = flicdump::write_records(source, selection, out, frame);
            e != flic::Error::ok) {
            report_decode_error(in_path, frame, e, source);
            status = 1;
        }
        if (!out.finish()) {
            flicdump::report_failure(out);
            status = 1;
        }
    }
    if (status == 0 && (gif_path != nullptr || png_dir != nullptr)) {
        status = run_exports(source, in_path, gif_path, gif_options, png_dir);
    }
    std::fclose(in);
    return status;
}
