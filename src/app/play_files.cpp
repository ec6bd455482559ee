/*
 * Plays the named files as one sequence and afterwards words a line for each that failed. Entry i
 * of files_, sequence_ and results_ is the same file throughout; play fills the results that
 * failures reads.
 */
#include "app/play_files.h"

#include <cctype>
#include <string_view>

#include "playback/fli_player.h"
#include "playback/player_codes.h"

namespace zoetix {

namespace {

// A result no play gives: the file's turn never came.
constexpr int kNotReached = 1;

// A dot before the last slash belongs to a directory: "a.fli/b" has no extension and gives '\0',
// while "a.b.flc" gives 'C'.
char player_of(std::string_view name) {
    std::size_t dot = name.rfind('.');
    std::size_t slash = name.find_last_of("/\\");
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return '\0';
    }
    std::string ext;
    for (char c : name.substr(dot + 1)) {
        ext += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (ext == "FLI") return 'I';
    if (ext == "FLC") return 'C';
    return '\0';
}

const char* reason_of(int code) {
    return code == kNoDisplay ? "Not a vga/mcga display" : fli_error_message(code);
}

}  // namespace

// Members initialise in declaration order, so files_ must be declared before results_, which takes
// its size. The c_str() pointers hold only while files_ stays unchanged.
NamedFiles::NamedFiles(std::vector<std::string> files)
    : files_(std::move(files)), results_(files_.size(), kNotReached) {
    for (const std::string& f : files_) sequence_.push_back({f.c_str(), player_of(f)});
}

void NamedFiles::play(bool once) {
    playfiles(sequence_, once ? Times::once : Times::looping, results_);
}

std::vector<std::string> NamedFiles::failures() const {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        // Tested before the extension, so a file whose turn never came is not reported, whatever
        // its name.
        if (results_[i] == kNotReached) continue;
        if (sequence_[i].player == '\0') {
            lines.push_back(files_[i] + ": not an FLI or FLC file (.fli or .flc)");
        } else if (results_[i] < 0) {
            lines.push_back(files_[i] + ": " + reason_of(results_[i]));
        }
    }
    return lines;
}

}  // namespace zoetix
