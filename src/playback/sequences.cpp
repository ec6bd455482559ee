#include "platform/dos/dos.h"
#include "playback/fli_player.h"
#include "playback/flic_reader.h"
#include "playback/playback.h"
#include "playback/player_errors.h"
#include "playback/single_play.h"
#include "state/state.h"

namespace zoetix {

namespace {

// Switches to mode 0x13 for the whole sequence; false (with the message) when it does not
// take.
bool enter_graphics(int& ivmode) {
    ivmode = dos::dos_get_vmode();
    dos::dos_set_vmode(0x13);
    if (dos::dos_get_vmode() != 0x13) {
        dos::puts("Not a vga/mcga display");
        return false;
    }
    return true;
}

int play_all_files(Times times) {
    int ivmode = 0;
    if (!enter_graphics(ivmode)) {
        cleartags();
        return 0;
    }
    int errb = 0;
    const char* errb_name = "";
    for (int lcv = 1; lcv <= count2 - 1; ++lcv) {
        const char* name = flilist[lcv];
        char c = player_letter(name);
        if (c == 'C') {
            play_flc(name, times);
        } else if (c == 'I') {
            errb =
                times == Times::looping ? fli_play(name) : fli_until(name, -1, fli_until_finished);
            errb_name = name;
        }
    }
    dos::dos_set_vmode(ivmode);
    if (errb < 0) show_fli_error(errb_name, errb);
    cleartags();
    return errb;
}

// Plays the file tagged 1, counts every tag down by one so that the next in tag order holds
// 1, and goes on looking; a file whose slot lies before the one just played comes in the
// next pass.
int play_tagged(Times times) {
    int ivmode = 0;
    if (!enter_graphics(ivmode)) {
        cleartags();
        return 0;
    }
    for (int lc = 0; lc <= count2 - 1; ++lc) {
        for (int lcv = 0; lcv <= count2 - 1; ++lcv) {
            if (flitag[lcv] != 1) continue;
            if (times == Times::looping) {
                playit(flilist[lcv]);
            } else {
                playonce(flilist[lcv]);
            }
            for (int lcv2 = 0; lcv2 <= count2 - 1; ++lcv2) {
                if (flitag[lcv2] != 0) --flitag[lcv2];
            }
        }
    }
    dos::dos_set_vmode(ivmode);
    cleartags();
    return 0;
}

}  // namespace

int playall() {
    return play_all_files(Times::looping);
}

int playallo() {
    return play_all_files(Times::once);
}

int playtag() {
    return play_tagged(Times::looping);
}

int playtag2() {
    return play_tagged(Times::once);
}

}  // namespace zoetix
