#pragma once
// zoetix --play FILE...: the files played in their order, as the all-files sequences play a
// directory's list, instead of the browser.

#include <string>
#include <vector>

#include "playback/playback.h"

namespace zoetix {

class NamedFiles {
  public:
    // Host paths (DOS paths do too); the player is chosen by the extension, .fli or .flc in
    // any case, as the last letter of a DOS name chooses it.
    explicit NamedFiles(std::vector<std::string> files);

    // Each file looping until a key or, with once, each once; Esc ends the play. A play cut
    // short (a headless script used up) keeps the results of the files before.
    void play(bool once);

    // A line for each file whose turn came and that could not be played: its name and why.
    std::vector<std::string> failures() const;

  private:
    std::vector<std::string> files_;
    std::vector<SequenceFile> sequence_;
    std::vector<int> results_;  // kNotReached until the file's turn comes
};

}  // namespace zoetix
