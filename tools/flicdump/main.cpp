// flicdump: shows what a FLIC file holds and writes its decoded frames as raw records, an
// animated GIF or PNG files.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "dump.h"
#include "gif_export.h"
#include "pass.h"
#ifdef FLICDUMP_HAVE_PNG
#include "png_export.h"
#endif
#ifdef FLICDUMP_HAVE_VIDEO
#include "video_export.h"
#endif

namespace {

// One string for both streams. The #ifdef blocks sit between adjacent literals, which the compiler
// joins, so each alternative must hold only literals, with no comma or operator.
const char kUsage[] =
    "usage: flicdump [--info] [--frames N] [--ring] [--gif OUT.gif [--gif-every-frame]]\n"
    "                [--png DIR] [--video OUT.mkv|OUT.mp4|OUT.webm] FILE [OUT]\n"
    "  --info         print the header and every frame chunk's offset, size, delay and chunks\n"
    "  OUT            write each frame (768 bytes of R, G, B, then the palette indices row by\n"
    "                 row) to OUT, '-' for standard output: frames 1 to the last by default\n"
    "  --ring         add the ring frame\n"
    "  --frames N     write N frames in play order, looping past the last frame as a player does\n"
    "  --gif OUT.gif  write frames 1 to the last to OUT.gif ('-': standard output), an animated\n"
    "                 GIF that loops for ever, every picture and colour exact, timed as browsers\n"
    "                 play it: no delay under 2/100 s, pictures faster than that left out\n"
    "  --gif-every-frame\n"
    "                 every frame in the GIF, with delays of 0 and 1/100 s where the file is\n"
    "                 that fast, for tools that honour them\n"
#ifdef FLICDUMP_HAVE_PNG
    "  --png DIR      write frames 1 to the last as DIR/0001.png, DIR/0002.png, ...: 8-bit\n"
    "                 indexed PNGs with each frame's palette, exact\n"
#else
    "  --png DIR      not in this build: it was made without libpng (Debian: libpng-dev)\n"
#endif
#ifdef FLICDUMP_HAVE_VIDEO
    "  --video VIDEO  write frames 1 to the last to VIDEO, lossless in RGB, each frame at the\n"
    "                 file's own time: .mkv FFV1, .mp4 H.264, .webm VP9\n"
#else
    "  --video VIDEO  not in this build: it was made without libavformat and libavcodec\n"
    "                 (Debian: libavformat-dev libavcodec-dev libavutil-dev)\n"
#endif
    "  --help, -h     show this summary\n";

int usage() {
    // To standard error, so that a mistyped command never puts help text into frames piped from
    // standard output. parse() returns the 2 unchanged as the exit status.
    std::fputs(kUsage, stderr);
    return 2;
}

#if !defined(FLICDUMP_HAVE_PNG) || !defined(FLICDUMP_HAVE_VIDEO)
// An option this build leaves out.
int not_built(const char* option, const char* library, const char* package) {
    // Compiled only when at least one library is missing, since with both present nothing would
    // call it. It returns 2, the same status as a usage error.
    std::fprintf(stderr, "flicdump: %s is not in this build: it was made without %s (Debian: %s)\n",
                 option, library, package);
    return 2;
}
#endif

// What the command line asked for. The paths point into argv, which outlives main's use of them,
// and a null one means that the output was not asked for. Only the raw records take `selection`.
struct Options {
    bool info = false;
    flicdump::Selection selection;
    const char* in_path = nullptr;
    const char* out_path = nullptr;
    const char* gif_path = nullptr;
    flicdump::GifOptions gif_options;
    const char* png_dir = nullptr;
    const char* video_path = nullptr;
};

// Reads the command line into `o`: -1 to go on, or the status to exit with.
int parse(int argc, char** argv, Options& o) {
    // Arguments are read left to right and the first one that is wrong ends the run. An option
    // whose value is missing fails its `i + 1 < argc` test, falls through to the test for a
    // leading '-' and ends in usage().
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--info") {
            o.info = true;
        } else if (arg == "--ring") {
            o.selection.ring = true;
        } else if (arg == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            // strtol reports overflow only through errno, so an older value must be cleared first.
            errno = 0;
            const long n = std::strtol(argv[++i], &end, 10);
            // The whole argument has to be a number from 0 up: "12x" leaves `end` at the 'x', an
            // empty value converts nothing, and "-3" gives n < 0. Because ++i has already taken
            // the value, "-3" is not read as an option.
            if (*argv[i] == '\0' || *end != '\0' || n < 0 || errno != 0) return usage();
            o.selection.frames = n;
        } else if (arg == "--gif" && i + 1 < argc) {
            o.gif_path = argv[++i];
        } else if (arg == "--gif-every-frame") {
            o.gif_options.every_frame = true;
        } else if (arg == "--png" && i + 1 < argc) {
#ifndef FLICDUMP_HAVE_PNG
            return not_built("--png", "libpng", "libpng-dev");
#endif
            o.png_dir = argv[++i];
        } else if (arg == "--video" && i + 1 < argc) {
#ifndef FLICDUMP_HAVE_VIDEO
            return not_built("--video", "libavformat and libavcodec",
                             "libavformat-dev libavcodec-dev libavutil-dev");
#else
            o.video_path = argv[++i];
            // Checked while parsing, so that a name whose container is not known ends the run
            // before the input is opened.
            if (const std::string why = flicdump::VideoExport::unknown_container(o.video_path);
                !why.empty()) {
                std::fprintf(stderr, "flicdump: %s\n", why.c_str());
                return 2;
            }
#endif
        } else if (arg == "--help" || arg == "-h") {
            // Help that was asked for goes to standard output with status 0, which main takes as a
            // reason to stop because it is not negative.
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            return usage();
        } else if (o.in_path == nullptr) {
            // A lone "-" gets past the option test and counts as a path, so "flicdump FILE -"
            // sends the records to standard output.
            o.in_path = argv[i];
        } else if (o.out_path == nullptr) {
            o.out_path = argv[i];
        } else {
            return usage();
        }
    }
    // Options that only adjust an output, such as --ring or --frames, do not count: without an
    // output there would be nothing to do.
    const bool asked = o.info || o.out_path || o.gif_path || o.png_dir || o.video_path;
    return o.in_path == nullptr || !asked ? usage() : -1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    // Only -1 goes on; 0 after --help and 2 after an error are both exit statuses.
    if (const int status = parse(argc, argv, o); status >= 0) return status;
    flicdump::Pass pass(o.in_path);
    if (!pass.opened()) {
        std::fprintf(stderr, "flicdump: %s: %s\n", o.in_path, pass.reason().c_str());
        return 1;
    }
    // Each output gets the identity of the input, taken from the open stream, so that it can be
    // told from a file to be written, however the path is spelled.
    const flicdump::FileId& input = pass.input();
    // The order of the add() calls is the order in which outputs begin, take each frame and
    // finish, so the listing comes first.
    if (o.info) pass.add("--info", std::make_unique<flicdump::InfoListing>(o.in_path, input));
    if (o.out_path) {
        pass.add("OUT", std::make_unique<flicdump::RecordsOutput>(o.out_path, o.selection, input));
    }
    if (o.gif_path) {
        pass.add("--gif", std::make_unique<flicdump::GifExport>(o.gif_path, pass.header(), input,
                                                                o.gif_options));
    }
#ifdef FLICDUMP_HAVE_PNG
    // An unreadable header has a frame count of 0, so the PNG output then names no files.
    if (o.png_dir) {
        pass.add("--png",
                 std::make_unique<flicdump::PngExport>(o.png_dir, pass.header().frames, input));
    }
#endif
#ifdef FLICDUMP_HAVE_VIDEO
    if (o.video_path) {
        pass.add("--video",
                 std::make_unique<flicdump::VideoExport>(o.video_path, pass.header(), input));
    }
#endif
    return pass.run();
}
