#pragma once
// The DOS console, keyboard, speaker, clock, file and video services, as free functions that
// act on the current machine (platform::current()).

#include <cstdio>

#include "platform/dos/dosfs.h"
#include "platform/dos/program_exit.h"
#include "platform/machine/clock.h"
#include "platform/machine/vga.h"

namespace dos {

// Text console.
void clrscr();
void gotoxy(int col, int row);
void textcolor(int c);
void textbackground(int c);
void highvideo();
void lowvideo();
// Conversions %s, %d and %c.
int cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void _setcursortype(int shape);
int wherex();
int wherey();
// The text and a line end to standard output.
int puts(const char* text);

// Keyboard.
int getch();
int getche();
int kbhit();

// Speaker and clock.
void sound(unsigned hz);
void nosound();
void delay(unsigned ms);
long clock_ms();

// Files.
int findfirst(const char* pattern, ffblk* record, int attrib);
int findnext(ffblk* record);
int chdir(const char* path);
int getcurdir(int drive, char* directory);
int setdisk(int drive);
int getdisk();
int unlink(const char* path);
// Opens a plain file named by a DOS path (8.3 names and aliases resolved) for reading, never
// waiting; nullptr when it cannot, or for any mode but reading.
std::FILE* fopen(const char* path, const char* mode);

// Ends the program with this exit status (throws ProgramExit).
[[noreturn]] void exit(int status);

// BIOS video and keyboard, as the animation players use them.
int dos_get_vmode();
void dos_set_vmode(int mode);  // clears the screen
int dos_key_is();              // nonzero when a key is waiting; the key stays
int dos_key_in();              // reads one whole key, waiting for one if none is there
int dos_key_last();            // the last key read (as dos_key_in gives it), -1 before any

// The animation players' way to the machine. The VGA model (mode 0x13's pixels and palette),
// as a DOS program reaches video memory and the DAC; frame waits on the clock of clock_ms
// (platform::kForever: no deadline).
platform::Vga& vga();
void show();                            // the picture shown as it stands, without waiting
bool wait_key_until(long deadline_ms);  // true when a key waits; returns at the deadline
void delay_until(long deadline_ms);     // keys typed meanwhile stay in the queue

}  // namespace dos
