// flicmake: makes an FLI or FLC animation from PNG frames, an animated GIF or another FLIC,
// each frame the smallest change the format offers.

#include <strings.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "flicwriter/movie.h"
#include "inputs.h"
#include "replace_file.h"
#include "shots.h"

namespace {

// Goes to stdout when asked for with --help, and to stderr through usage when the command line is
// wrong.
const char kUsage[] =
    "usage: flicmake [OPTIONS] OUT.flc|OUT.fli INPUT...\n"
    "  INPUT          PNG frames in play order, or one animated GIF, or one FLIC file\n"
    "  --speed MS     FLC: every frame shows for MS milliseconds (default: the input's own\n"
    "                 times, else 70)\n"
    "  --jiffies N    FLI: every frame shows for N/70 s (default: the input's own times, else 5)\n"
    "  --fit          FLI: centre or cut frames of another size to 320x200, and take colours\n"
    "                 6 bits a component cannot hold to the nearest that they can\n"
    "  --help, -h     show this summary\n";

// Exit status 2 marks a command line that cannot be used; fail gives 1 for a run that went wrong.
int usage(const char* problem = nullptr) {
    if (problem) std::fprintf(stderr, "flicmake: %s\n", problem);
    std::fputs(kUsage, stderr);
    return 2;
}

int fail(const std::string& problem) {
    std::fprintf(stderr, "flicmake: %s\n", problem.c_str());
    return 1;
}

bool ends_with(const std::string& s, const char* end) {
    const std::size_t n = std::strlen(end);
    return s.size() > n && strcasecmp(s.c_str() + s.size() - n, end) == 0;
}

bool parse_number(const char* text, std::uint32_t max, std::uint32_t& value) {
    char* end = nullptr;
    errno = 0;
    // strtoull would take leading spaces and signs, and turn "-1" into a huge number, so the first
    // character must be a digit.
    if (*text < '0' || *text > '9') return false;
    const unsigned long long v = std::strtoull(text, &end, 10);
    // Refuses overflow, trailing text as in "70ms", and values over max; value is left untouched
    // then.
    if (errno != 0 || *end != '\0' || v > max) return false;
    value = static_cast<std::uint32_t>(v);
    return true;
}

// The whole run; its result is the exit status.
int make(int argc, char* argv[]) {
    flicmake::MakeOptions options;
    // Optional, so that a given 0 differs from an option not given, which leaves the times to the
    // input.
    std::optional<std::uint32_t> speed, jiffies;
    std::vector<std::string> names;
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A lone "-" and an empty argument count as names, and so does everything after "--",
        // which lets a file name begin with a dash.
        if (options_done || arg.empty() || arg[0] != '-' || arg == "-") {
            names.push_back(arg);
        } else if (arg == "--") {
            options_done = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--fit") {
            options.fit = true;
        } else if (arg == "--speed" || arg == "--jiffies") {
            std::uint32_t value = 0;
            const bool ms = arg == "--speed";
            if (i + 1 == argc || !parse_number(argv[i + 1], ms ? 0xFFFFFFFF : 0xFFFF, value)) {
                return usage(ms ? "--speed takes milliseconds, 0 to 4294967295"
                                : "--jiffies takes a number of 1/70 s, 0 to 65535");
            }
            (ms ? speed : jiffies) = value;
            // Steps over the number, which would otherwise be taken for a file name.
            ++i;
        } else {
            return usage(("unknown option " + arg).c_str());
        }
    }
    // One output and at least one input, which read_inputs relies on.
    if (names.size() < 2) return usage();
    const std::string out = names.front();
    const std::vector<std::string> inputs(names.begin() + 1, names.end());
    // Options are matched to the kind of file only now, since they may come before the output's
    // name: "--speed 40 out.fli a.png" is refused here and not in the loop.
    if (ends_with(out, ".fli")) {
        options.type = flicwriter::kFli;
        if (speed) return usage("--speed is for an FLC; an FLI's frames take --jiffies");
        options.time = jiffies;
    } else if (ends_with(out, ".flc")) {
        options.type = flicwriter::kFlc;
        if (jiffies) return usage("--jiffies is for an FLI; an FLC's frames take --speed");
        if (options.fit) return usage("--fit is for an FLI; an FLC takes any size and colour");
        options.time = speed;
    } else {
        return usage((out + ": the name must end in .fli or .flc, the kind of file made").c_str());
    }

    std::string which;
    // Asked before any reading, because the last step replaces the file at out and would destroy
    // that input.
    if (flicmake::is_an_input(out, inputs, which)) {
        return fail(out + " is one of the inputs (" + which + ")");
    }
    std::string problem;
    std::vector<flicmake::ReadFrame> frames;
    if (!flicmake::read_inputs(inputs, frames, problem)) return fail(problem);
    std::vector<std::string> notes;
    auto shots = flicmake::make_shots(frames, options, notes, problem);
    if (!shots) return fail(problem);
    // Notes are remarks and not failures: they are printed and the run goes on.
    for (const std::string& note : notes) std::fprintf(stderr, "flicmake: %s\n", note.c_str());
    // The whole animation is built in memory first. The output is touched only by replace_file, so
    // a failure in reading or encoding leaves an existing file as it was.
    const auto file = flicwriter::encode_movie(*shots, options.type, problem);
    if (!file) return fail(problem);
    if (!flicmake::replace_file(out, flicwriter::write_file(*file), problem)) return fail(problem);
    return 0;
}

}  // namespace

// Large inputs are held in memory as whole frames, so running out is turned into an ordinary
// message with status 1.
int main(int argc, char* argv[]) {
    try {
        return make(argc, argv);
    } catch (const std::bad_alloc&) {
        return fail("out of memory");
    }
}
