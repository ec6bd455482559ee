// makedemos DIR: writes the demo animations into DIR (made if need be).

#include <cstdio>
#include <filesystem>
#include <string>

#include "demos.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: makedemos DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    // With ec given, a failure of the file system does not throw, and a directory that already
    // exists is no error.
    std::filesystem::create_directories(dir, ec);
    struct Demo {
        const char* name;
        flicwriter::File (*make)();
    } demos[] = {
        {"SHAPES.FLI", makedemos::shapes_fli},
        {"SMALL.FLC", makedemos::small_flc},
        {"LARGE.FLC", makedemos::large_flc},
    };
    // Each animation is made only when its turn comes, so a failed write ends the run with status
    // 1 before the later ones are built.
    for (const Demo& demo : demos) {
        const std::string path = (dir / demo.name).string();
        if (!flicwriter::save(flicwriter::write_file(demo.make()), path.c_str())) {
            std::fprintf(stderr, "makedemos: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
