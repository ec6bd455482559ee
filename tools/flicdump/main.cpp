// flicdump: shows what a FLIC file holds and writes its decoded frames as raw records.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dump.h"
#include "flic/decoder.h"
#include "stdio_source.h"

namespace {

const char kUsage[] =
    "usage: flicdump [--info] [--frames N] [--ring] FILE [OUT]\n"
    "  --info      print the header and every frame chunk's offset, size, delay and chunks\n"
    "  OUT         write each frame (768 bytes of R, G, B, then the palette indices row by\n"
    "              row) to OUT, '-' for standard output: frames 1 to the last by default\n"
    "  --ring      add the ring frame\n"
    "  --frames N  write N frames in play order, looping past the last frame as a player does\n";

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

}  // namespace

int main(int argc, char** argv) {
    bool info = false;
    flicdump::Selection selection;
    const char* in_path = nullptr;
    const char* out_path = nullptr;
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
    if (in_path == nullptr || (!info && out_path == nullptr)) return usage();

    std::string reason;
    std::FILE* in = flicdump::open_plain_file(in_path, reason);
    if (in == nullptr) {
        std::fprintf(stderr, "flicdump: %s: %s\n", in_path, reason.c_str());
        return 1;
    }
    flicdump::StdioSource source(in);
    int status = 0;
    if (info) {
        if (flic::Error e = flicdump::print_info(source, stdout); e != flic::Error::ok) {
            std::fprintf(stderr, "flicdump: %s: %s\n", in_path, problem(e, source).c_str());
            status = 1;
        }
    }
    if (status == 0 && out_path != nullptr) {
        const bool to_stdout = std::strcmp(out_path, "-") == 0;
        std::FILE* out = to_stdout ? stdout : std::fopen(out_path, "wb");
        if (out == nullptr) {
            std::fprintf(stderr, "flicdump: %s: %s\n", out_path, std::strerror(errno));
            std::fclose(in);
            return 1;
        }
        long frame = 0;
        const flic::Error e = flicdump::write_records(source, selection, out, frame);
        if (e != flic::Error::ok) {
            if (frame > 0) {
                std::fprintf(stderr, "flicdump: %s: frame %ld: %s\n", in_path, frame,
                             flic::error_text(e));
            } else {
                std::fprintf(stderr, "flicdump: %s: %s\n", in_path, problem(e, source).c_str());
            }
            status = 1;
        }
        if (std::fflush(out) != 0 || (!to_stdout && std::fclose(out) != 0)) {
            std::fprintf(stderr, "flicdump: %s: %s\n", out_path, std::strerror(errno));
            status = 1;
        }
    }
    std::fclose(in);
    return status;
}
