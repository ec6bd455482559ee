#pragma once
// Playing animation files from the browser: one file looping or once, and the sequences of
// every listed file or of the tagged files.

namespace zoetix {

int playit(const char* g);
int playonce(const char* g);
int playall();
int playallo();
int playtag();
int playtag2();

}  // namespace zoetix
