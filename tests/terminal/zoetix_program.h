#pragma once
// The program that the tests of it in a pseudo-terminal run, and whether it is there.

#include <sys/stat.h>

#include <string>

namespace term_test {

#ifdef ZOETIX_PROGRAM
inline const std::string kProgram = ZOETIX_PROGRAM;
#else
inline const std::string kProgram = std::string(ZOETIX_BINARY_DIR) + "/zoetix";
#endif

inline bool program_there() {
    struct stat st {};
    return stat(kProgram.c_str(), &st) == 0;
}

}  // namespace term_test
