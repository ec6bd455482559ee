#pragma once
// The parts of playing one file that the sequences share.

#include "playback/flic_reader.h"

namespace zoetix {

enum class Times { looping, once };

// The FLC path of a play: the FLIC reader's machine and file opened, the image centred,
// played looping or once, and everything closed again. Nothing is printed; a negative
// result when a step failed.
int play_flc(const char* g, Times times);

// Centres the image on the screen: negative offsets when it is larger, so that the middle
// part shows.
void center_flic(Flic* flic, Screen* s);

// The stop test of a play that shows each frame once: a waiting key is read and ends it,
// otherwise it ends when the last frame is drawn. Nonzero means go on.
int fli_until_finished(int cur_frame, int frame_count, int cur_loop);

// The last character of a name, the one that chooses the player; 0 for an empty name.
char player_letter(const char* name);

}  // namespace zoetix
