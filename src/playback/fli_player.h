#pragma once
// The FLI player: plays a 320x200 FLI file from the top-left corner of the mode 0x13 screen
// at the file's own speed, looping on from the second frame after the last, until its stop
// test says to end. It never changes the video mode.

namespace zoetix {

// Asked before the first frame with (0, frame count, 0), then whenever the player waits for
// the next frame: cur_frame is the number of frames shown so far, cur_loop the number of
// whole passes. 0 ends the play at once.
using FliUntil = int (*)(int cur_frame, int frame_count, int cur_loop);

// speed: -1 plays at the file's speed; 0 or more is a speed in jiffies (1/70 s) instead.
// Result: 0 when the stop test ended the play; -3 the file cannot be opened; -5 its header
// is short or not an FLI header; -8 a frame is cut short; -6 a frame is damaged; -2 no memory.
int fli_until(const char* name, int speed, FliUntil until);

// Plays until a key is pressed, and reads that key.
int fli_play(const char* name);

// The text for a result code.
const char* fli_error_message(int code);

}  // namespace zoetix
