// Decoding speed in one process: our decoder against libavcodec's FLIC decoder on the same
// bytes, in the same play order, beside the packet walk that bounds both.
//
//   bench_flic_libavcodec [--rounds N] [--seconds S] [--only TEXT]
//
// What is timed, per file, each side for whole passes of the play order (frames 1..n, then
// ring, 2..n, ...), for S seconds (default 0.05) a round in ten turns taken in alternation:
//   ours        Decoder::next_frame() on the file in memory (a MemorySource);
//   libavcodec  avcodec_send_packet() and avcodec_receive_frame() on packets made from the
//               file's frame chunks beforehand, one thread, each frame unreferenced at once;
//   walk        the chunks and packets followed without writing a pixel (FLI_COPY: memcpy),
//               the faster of a walk that jumps and one that selects (packet_walk.h).
// N rounds (default 9); the table shows the median frames per second of each, the median of
// the rounds' ratios, and whether both decoders made the same pictures (checked once, untimed,
// over two passes).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "files.h"
#include "flic/decoder.h"
#include "libavcodec_side.h"
#include "packet_walk.h"
#include "play_order.h"

namespace {

using flicbench::NamedFile;
using flicbench::PlayOrder;
using Clock = std::chrono::steady_clock;

struct Options {
    int rounds = 9;
    double seconds = 0.05;
    std::string only;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 == 1 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Frames decoded and the time they took, for one side of one round.
struct Tally {
    std::uint64_t frames = 0;
    double seconds = 0;
    double rate() const { return seconds > 0 ? static_cast<double>(frames) / seconds : 0; }
};

// Runs `step` (which decodes one pass of `pass` frames) until `seconds` have gone, into `tally`.
template <typename Step>
void run_for(std::uint64_t pass, double seconds, Step step, Tally& tally) {
    std::uint64_t frames = 0;
    const Clock::time_point start = Clock::now();
    double elapsed = 0;
    do {
        step();
        frames += pass;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);
    tally.frames += frames;
    tally.seconds += elapsed;
}

// Both decoders over two passes of the play order, untimed: "same" or where they part.
std::string compare_pictures(const NamedFile& file, const PlayOrder& order) {
    flic::MemorySource source(file.bytes);
    flic::Decoder ours;
    flicbench::LibavcodecSide theirs;
    std::string error;
    if (ours.open(source) != flic::Error::ok) return "ours cannot open";
    if (!theirs.open(file.bytes, order, error)) return error;
    const std::size_t area = std::size_t{order.header.width} * order.header.height;
    std::vector<std::uint8_t> indices;
    for (int i = 0; i < 2 * order.header.frames + 1; ++i) {
        if (ours.next_frame() != flic::Error::ok) return "ours fails";
        if (!theirs.decode_copy(indices)) return "libavcodec fails";
        if (indices.size() != area || std::memcmp(indices.data(), ours.pixels(), area) != 0) {
            return "differ from frame " + std::to_string(i + 1);
        }
    }
    return "same";
}

struct Row {
    double ours = 0, theirs = 0, walk = 0, ratio = 0, to_walk = 0;
    std::string pictures;
};

bool measure(const NamedFile& file, const Options& options, Row& row) {
    PlayOrder order;
    if (!flicbench::read_play_order(file.bytes, order)) return false;
    const std::uint64_t pass = order.header.frames;
    flic::MemorySource source(file.bytes);
    flic::Decoder ours;
    if (ours.open(source) != flic::Error::ok) return false;
    flicbench::PacketWalk walk(file.bytes, order);
    flicbench::LibavcodecSide theirs;
    std::string error;
    const bool compare = theirs.open(file.bytes, order, error);
    row.pictures = compare ? compare_pictures(file, order) : error;

    bool failed = false;
    volatile std::uint64_t sink = 0;
    std::vector<double> o, t, w, ratios, to_walk;
    // Each round is kSlices short turns of each side, in an order that changes from turn to
    // turn, so that the sides share whatever else the machine is doing.
    constexpr int kSlices = 10;
    const double slice = options.seconds / kSlices;
    for (int r = 0; r < options.rounds; ++r) {
        Tally ours_tally, theirs_tally, jump_tally, select_tally;
        for (int s = 0; s < kSlices; ++s) {
            for (int turn = 0; turn < 3; ++turn) {
                switch ((turn + s + r) % 3) {
                    case 0:
                        run_for(
                            pass, slice,
                            [&] {
                                for (std::uint64_t i = 0; i < pass; ++i) {
                                    failed |= ours.next_frame() != flic::Error::ok;
                                }
                            },
                            ours_tally);
                        break;
                    case 1:
                        if (compare) {
                            run_for(
                                pass, slice, [&] { failed |= theirs.decode(pass) != pass; },
                                theirs_tally);
                        }
                        break;
                    case 2:
                        run_for(
                            pass, slice / 2, [&] { sink = sink + walk.walk(pass, true); },
                            jump_tally);
                        run_for(
                            pass, slice / 2, [&] { sink = sink + walk.walk(pass, false); },
                            select_tally);
                        break;
                }
            }
        }
        const double ours_fps = ours_tally.rate();
        const double walk_fps = std::max(jump_tally.rate(), select_tally.rate());
        o.push_back(ours_fps);
        w.push_back(walk_fps);
        to_walk.push_back(walk_fps / ours_fps);
        if (compare) {
            t.push_back(theirs_tally.rate());
            ratios.push_back(ours_fps / theirs_tally.rate());
        }
    }
    if (failed) return false;
    row.ours = median(o);
    row.walk = median(w);
    row.to_walk = median(to_walk);
    if (compare) {
        row.theirs = median(t);
        row.ratio = median(ratios);
    }
    return true;
}

std::string cpu_name() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    }
    return "unknown processor";
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--rounds" && i + 1 < argc) {
            options.rounds = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--seconds" && i + 1 < argc) {
            options.seconds = std::atof(argv[++i]);
        } else if (a == "--only" && i + 1 < argc) {
            options.only = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--rounds N] [--seconds S] [--only TEXT]\n", argv[0]);
            return 2;
        }
    }
    const bool have_libavcodec = flicbench::LibavcodecSide::available();
    if (!have_libavcodec) {
        std::printf(
            "libavcodec was not found when this was built (install libavcodec-dev): "
            "the comparison is skipped\n");
    }
    std::printf("%s, %s; %d rounds of %.2f s per side in ten turns, medians\n\n",
                cpu_name().c_str(),
                have_libavcodec ? flicbench::LibavcodecSide::version().c_str() : "no libavcodec",
                options.rounds, options.seconds);
    std::printf(
        "| file | ours: frames/s | libavcodec: frames/s | ours / libavcodec "
        "| walk: frames/s | walk / ours | pictures |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---|\n");
    int status = 0;
    for (const NamedFile& file : flicbench::all_files()) {
        if (file.name.find(options.only) == std::string::npos) continue;
        Row row;
        if (!measure(file, options, row)) {
            std::printf("| %s | cannot be decoded | | | | | |\n", file.name.c_str());
            status = 1;
            continue;
        }
        if (have_libavcodec) {
            std::printf("| %s | %.0f | %.0f | %.2fx | %.0f | %.2f | %s |\n", file.name.c_str(),
                        row.ours, row.theirs, row.ratio, row.walk, row.to_walk,
                        row.pictures.c_str());
        } else {
            std::printf("| %s | %.0f | | | %.0f | %.2f | |\n", file.name.c_str(), row.ours,
                        row.walk, row.to_walk);
        }
        std::fflush(stdout);
    }
    return status;
}
