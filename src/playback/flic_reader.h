#pragma once
// The FLIC reader: plays FLC files (and FLI files) of any size at a position on the mode 0x13
// screen, clipped to it, at the file's own speed.
//
//     Machine machine;
//     Flic flic;
//     if (machine_open(&machine) >= 0) {
//         if (flic_open(&flic, name) >= 0) {
//             flic_play_loop(&flic, &machine);
//             flic_close(&flic);
//         }
//         machine_close(&machine);
//     }

#include <memory>

#include "flic/decoder.h"
#include "flic/header.h"
#include "platform/machine/vga.h"
#include "playback/file_source.h"
#include "playback/player_codes.h"

namespace zoetix {

// 0 for success, negative for a failure.
enum ErrCode : int {
    Success = kPlayOk,
    ErrNoMemory = kNoMemory,
    ErrOpen = kCannotOpen,
    ErrBadType = kWrongType,
    ErrDamaged = kDamaged,
    ErrTruncated = kTooShort,
    ErrNoDisplay = kNoDisplay,
};

using FlicHead = flic::Header;

// The graphics screen while the machine is open.
struct Screen {
    int width = 0;
    int height = 0;
    int old_mode = 0;  // the video mode to go back to
};

struct Machine {
    Screen screen;
    platform::Vga* vga = nullptr;  // the screen shown on, while open
};

struct Flic {
    FlicHead head;
    int xoff = 0;  // screen position of the image's top-left corner; may be negative
    int yoff = 0;
    std::unique_ptr<FileSource> file;
    std::unique_ptr<flic::Decoder> decoder;
};

// Keeps the video mode in screen.old_mode and switches to mode 0x13; when that does not take,
// switches back and fails.
ErrCode machine_open(Machine* machine);
void machine_close(Machine* machine);

// Opens the file and reads its header into head; on failure no file is left open.
ErrCode flic_open(Flic* flic, const char* name);
void flic_close(Flic* flic);

// Loops until a key is pressed, and reads it.
ErrCode flic_play_loop(Flic* flic, Machine* machine);
// Shows each frame once. A key pressed while a frame is shown is read and ends the play; one
// found waiting when a frame's time is over ends it and stays in the queue.
ErrCode flic_play_once(Flic* flic, Machine* machine);

int screen_width(const Screen* s);
int screen_height(const Screen* s);

}  // namespace zoetix
