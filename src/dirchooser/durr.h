#pragma once

namespace zoetix {

// The directory chooser: a full-screen list of the subdirectories of the current directory.
// Returns only by Esc in a directory that holds animation files, with every tag cleared and
// the next tag number 1; Ctrl-Q ends the program with exit status 1.
void durr();

}  // namespace zoetix
