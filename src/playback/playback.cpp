/*
 * Plays one animation file, choosing the player by the last letter of its name: 'I' takes the FLI
 * route, which switches to mode 0x13 and back, and 'C' the FLIC reader with a machine of its own.
 * Any other letter plays nothing and gives 0. Only the FLI route shows a message on failure.
 */
#include "playback/playback.h"

#include <cstring>

#include "platform/dos/dos.h"
#include "playback/fli_player.h"
#include "playback/flic_reader.h"
#include "playback/player_errors.h"
#include "playback/single_play.h"

namespace zoetix {

namespace {

int play_fli(const char* g, Times times) {
    int ivmode = dos::dos_get_vmode();
    dos::dos_set_vmode(0x13);
    if (dos::dos_get_vmode() != 0x13) {
        dos::puts("Not a vga/mcga display");
        return ErrNoDisplay;
    }
    int errr = times == Times::looping ? fli_play(g) : fli_until(g, -1, fli_until_finished);
    // The earlier mode returns before any message, so the text is not written to the graphics
    // screen.
    dos::dos_set_vmode(ivmode);
    if (errr < 0) show_fli_error(g, errr);
    return errr;
}

int play(const char* g, Times times) {
    switch (player_letter(g)) {
        case 'I':
            return play_fli(g, times);
        case 'C':
            return play_flc(g, times);
        default:
            return 0;
    }
}

}  // namespace

int play_flc(const char* g, Times times) {
    Machine machine;
    Flic flic;
    int err = machine_open(&machine);
    if (err < 0) return err;
    err = flic_open(&flic, g);
    // The file is closed only if it opened; the machine is closed either way.
    if (err >= 0) {
        center_flic(&flic, &machine.screen);
        err = times == Times::looping ? flic_play_loop(&flic, &machine)
                                      : flic_play_once(&flic, &machine);
        flic_close(&flic);
    }
    machine_close(&machine);
    return err;
}

char player_letter(const char* name) {
    std::size_t length = std::strlen(name);
    return length == 0 ? '\0' : name[length - 1];
}

void center_flic(Flic* flic, Screen* s) {
    // On a screen 320 wide, an image 200 wide starts at 60 and one 400 wide at -40.
    flic->xoff = (screen_width(s) - flic->head.width) / 2;
    flic->yoff = (screen_height(s) - flic->head.height) / 2;
}

int fli_until_finished(int cur_frame, int frame_count, int) {
    if (dos::dos_key_is()) {
        dos::dos_key_in();
        return 0;
    }
    return cur_frame < frame_count ? 1 : 0;
}

int playit(const char* g) {
    return play(g, Times::looping);
}

int playonce(const char* g) {
    return play(g, Times::once);
}

}  // namespace zoetix
