#pragma once
// Playing animations: one file looping or once, and the sequences over the whole list or the
// tagged files. Each returns an int that the browser does not read.

#include <span>

#include "playback/single_play.h"

namespace zoetix {

int playit(const char* g);
int playonce(const char* g);
int playall();
int playallo();
int playtag();
int playtag2();

// A file of a sequence over named files: the name to open (a DOS path; host names do) and
// the letter that chooses its player, 'I' or 'C'; any other passes it over.
struct SequenceFile {
    const char* name;
    char player;
};

// The named files in their order, as the all-files sequences play the list: each looping
// until a key, or each once; a file ended by Esc ends them all. results[i] gets file i's
// result: 0, or the players' negative code (fli_error_message gives its text); the files
// after an Esc keep what results held.
void playfiles(std::span<const SequenceFile> files, Times times, std::span<int> results);

}  // namespace zoetix
