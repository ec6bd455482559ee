/*
 * Recognises each input by its content, whatever its name, and hands it to the reader for its
 * kind. read_inputs looks at every path before any frame is decoded, so a wrong file late in a
 * long list is reported at once. is_an_input lets a caller refuse an output that would replace one
 * of its inputs.
 */
#include "inputs.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "flic_input.h"
#ifdef FLICMAKE_HAVE_GIF
#include "gif_input.h"
#endif
#ifdef FLICMAKE_HAVE_PNG
#include "png_input.h"
#endif

namespace flicmake {

namespace {

enum class Kind { png, gif, flic, other };

// The kind of file `path` holds; false, with `problem` set, when it cannot be read.
bool kind_of(const std::string& path, Kind& kind, std::string& problem) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        problem = path + ": " + std::strerror(errno);
        return false;
    }
    unsigned char head[8] = {};
    // Cleared so that a value found after fread comes from fread. It is saved before fclose, which
    // may change it, and EIO stands in when a failed read set none.
    errno = 0;
    const std::size_t got = std::fread(head, 1, sizeof head, f);
    const int error = std::ferror(f) != 0 ? (errno != 0 ? errno : EIO) : 0;
    std::fclose(f);
    if (error != 0) {
        problem = path + ": " + std::strerror(error);
        return false;
    }
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // A file shorter than 8 bytes is no error: got tells how much of head is real, and the rest is
    // zero.
    if (got == 8 && std::memcmp(head, kPng, 8) == 0) {
        kind = Kind::png;
    } else if (got >= 6 &&
               (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0)) {
        // Bytes 4 and 5 hold the FLIC type, low byte first: 0xAF11 for an FLI and 0xAF12 for an
        // FLC. The four before them are the file's size and are not tested.
        kind = Kind::gif;
    } else if (got >= 6 && head[5] == 0xAF && (head[4] == 0x11 || head[4] == 0x12)) {
        kind = Kind::flic;
    } else {
        kind = Kind::other;
    }
    return true;
}

#if !defined(FLICMAKE_HAVE_PNG) || !defined(FLICMAKE_HAVE_GIF)
bool not_built(const std::string& path, const char* kind, const char* package,
               std::string& problem) {
    problem = path + ": " + kind + " input is not in this build (made without " + package + ")";
    return false;
}
#endif

}  // namespace

// paths must hold at least one name, as the first one's kind decides the reader.
bool read_inputs(const std::vector<std::string>& paths, std::vector<ReadFrame>& frames,
                 std::string& problem) {
    std::vector<Kind> kinds;
    for (const std::string& path : paths) {
        Kind kind;
        if (!kind_of(path, kind, problem)) return false;
        if (kind == Kind::other) {
            problem = path + ": neither a PNG, a GIF nor a FLIC file";
            return false;
        }
        // After this, several paths can only be PNGs, so looking at kinds.front() below is enough
        // for all of them.
        if (kind != Kind::png && paths.size() > 1) {
            problem = path + ": a " + (kind == Kind::gif ? "GIF" : "FLIC") +
                      " is read alone; frames from several files are PNGs";
            return false;
        }
        kinds.push_back(kind);
    }
    if (kinds.front() == Kind::flic) return read_flic(paths.front(), frames, problem);
    if (kinds.front() == Kind::gif) {
#ifdef FLICMAKE_HAVE_GIF
        return read_gif(paths.front(), frames, problem);
#else
        return not_built(paths.front(), "GIF", "giflib, Debian: libgif-dev", problem);
#endif
    }
#ifdef FLICMAKE_HAVE_PNG
    // Frames follow the order of the paths. When one fails, those read before it stay in frames.
    for (const std::string& path : paths) {
        ReadFrame frame;
        if (!read_png(path, frame, problem)) return false;
        frames.push_back(std::move(frame));
    }
    return true;
#else
    return not_built(paths.front(), "PNG", "libpng, Debian: libpng-dev", problem);
#endif
}

bool is_an_input(const std::string& path, const std::vector<std::string>& inputs,
                 std::string& which) {
    struct stat out;
    // An output that does not exist yet cannot be an input. stat follows symbolic links, so
    // another name for the same file is found too.
    if (::stat(path.c_str(), &out) != 0) return false;
    for (const std::string& input : inputs) {
        struct stat in;
        // An inode number is unique only within its device, hence both. An input that stat cannot
        // reach is passed over here and left for read_inputs to report.
        if (::stat(input.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino) {
            which = input;
            return true;
        }
    }
    return false;
}

}  // namespace flicmake
