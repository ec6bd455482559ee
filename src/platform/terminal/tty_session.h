#pragma once
// Holds a terminal for the program: raw keyboard, the sequences that take over and give back
// the display, and the signals that must give the terminal back (or take it again) however
// the process is interrupted. Process-wide, since signal handlers reach it; one at a time.

#include <cstddef>
#include <string>

namespace platform::tty_session {

// Saves the terminal's settings, sets the raw keyboard (no echo, no line editing, no flow
// control; the signal keys stay signals), installs the signal handlers and writes enter.
// False (and nothing changed) when the settings cannot be read.
bool take(int in_fd, int out_fd, const std::string& enter, const std::string& leave);
// Changes what is written on giving the terminal back (e.g. deleting pictures first).
void set_leave(const std::string& leave);
// A keyboard mode of the terminal (the kitty keyboard protocol) switched on now, after
// enter every time the terminal is taken again, and off before leave on every way out.
void set_keyboard_mode(const std::string& on, const std::string& off);

// The terminal driver's signal characters as they were found (VINTR, VQUIT, VSUSP), -1 for
// one switched off; for keys that must act as the driver would have for them.
struct SignalKeys {
    int interrupt = -1, quit = -1, suspend = -1;
};
SignalKeys signal_keys();
// Sends the signal to the terminal's foreground process group, as the driver does for a
// signal character.
void raise_from_terminal(int sig);
// Writes leave, restores the settings and the signal handlers as they were. Idempotent.
void release();
bool held();

// A descriptor that becomes readable when a signal asks for attention (resize, resume);
// for poll().
int wake_fd();

struct Events {
    bool resized = false;
    bool resumed = false;  // the terminal was given back and taken again: draw it all
};
// What happened since the last call; empties the wake descriptor.
Events take_events();

// Writes all of data, waiting when the terminal is non-blocking and full; gives up when the
// terminal is gone (reading tells). Async-signal-safe.
void write_all(int fd, const char* data, std::size_t size);

// A write() to the terminal is under way, which a signal's leave must finish off first.
void set_writing(bool writing);

// How many times the terminal was taken again after it was given back (a suspension, or a
// stop by someone else): what was being written before is cut off.
unsigned long takeovers();
// One write() with the signals held off, unless the terminal was taken again since the
// count `seen`: then nothing is written and the result is -1 with errno ECANCELED.
long write_unless_taken_over(int fd, const char* data, std::size_t size, unsigned long seen);

}  // namespace platform::tty_session
