#pragma once
// For the tests that run commands through the shell: a word quoted for a command line, and
// the whole text of a file the command wrote.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace zoetix::testing {

inline std::string shell_quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Empty when the file cannot be read.
inline std::string text_of(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace zoetix::testing
