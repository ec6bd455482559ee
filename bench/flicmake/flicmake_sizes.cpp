// The sizes of the decoding benchmarks' files (a.fli, the moving-disc scenes, the busy
// pictures) and of the same frames made again by flicmake's encoders, each made file checked to
// decode to the same frames, and an FNV-1a hash of each made file, so that a change meant to
// make the encoders faster can be checked to leave every byte they write as it was. With a
// directory, both files of each are written there too, for
// compare_gimp.py.
//
//     build/bench/flicmake/flicmake_sizes [DIR]

#include <cstdio>
#include <filesystem>
#include <string>

#include "decoded_frames.h"
#include "files.h"

namespace {

std::uint64_t fnv1a(const flicwriter::Bytes& bytes) {
    std::uint64_t h = 14695981039346656037u;
    for (const std::uint8_t b : bytes) h = (h ^ b) * 1099511628211u;
    return h;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "";
    if (!dir.empty()) std::filesystem::create_directories(dir);
    std::printf(
        "| file | its size | flicmake's | flicmake / it | hash of flicmake's |\n"
        "|---|---:|---:|---:|---|\n");
    int status = 0;
    for (const flicbench::NamedFile& file : flicbench::all_files()) {
        std::uint16_t type = 0;
        const auto shots = flicmakebench::decoded_frames(file.bytes, type);
        if (shots.empty()) continue;
        // An FLI of another size than 320x200 is made an FLC, as flicmake makes only those.
        const bool as_flc = type == flicwriter::kFli &&
                            (shots[0].image.width != 320 || shots[0].image.height != 200);
        if (as_flc) type = flicwriter::kFlc;
        std::string problem;
        const auto made = flicwriter::encode_movie(shots, type, problem);
        if (!made) {
            std::fprintf(stderr, "%s: %s\n", file.name.c_str(), problem.c_str());
            status = 1;
            continue;
        }
        const flicwriter::Bytes bytes = flicwriter::write_file(*made);
        std::uint16_t again_type = 0;
        const auto again = flicmakebench::decoded_frames(bytes, again_type);
        bool same = again.size() == shots.size();
        for (std::size_t i = 0; same && i < shots.size(); ++i) {
            same = again[i].image == shots[i].image && again[i].palette == shots[i].palette &&
                   again[i].time == shots[i].time;
        }
        if (!same || bytes.size() > file.bytes.size()) status = 1;
        std::printf("| %s | %zu | %zu | %.3f%s | %016llx |\n", file.name.c_str(), file.bytes.size(),
                    bytes.size(), double(bytes.size()) / double(file.bytes.size()),
                    same ? (as_flc ? " (made an FLC)" : "") : " (frames differ!)",
                    static_cast<unsigned long long>(fnv1a(bytes)));
        if (!dir.empty()) {
            flicwriter::save(file.bytes, (dir + "/" + file.name).c_str());
            flicwriter::save(bytes, (dir + "/made_" + file.name).c_str());
        }
    }
    return status;
}
