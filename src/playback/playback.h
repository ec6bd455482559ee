#pragma once
// Playing animations: one file looping or once, and the sequences over the whole list or the
// tagged files. Each returns an int that the browser does not read.

namespace zoetix {

int playit(const char* g);
int playonce(const char* g);
int playall();
int playallo();
int playtag();
int playtag2();

}  // namespace zoetix
