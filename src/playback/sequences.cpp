#include <span>
#include <vector>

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

constexpr int kEsc = 27;

// Each file in turn, on the mode 0x13 screen the sequence switched to: an FLC file with the
// FLIC reader's own machine, an FLI file drawn over the last image of the file before it;
// any other is passed over. results (when given) gets each file's result; with esc_ends, a
// file ended by Esc ends the sequence. Returns the result of the last FLI file played, and
// sets errb_name to its name.
int play_each(std::span<const SequenceFile> files, Times times, std::span<int> results,
              bool esc_ends, const char*& errb_name) {
    int errb = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const char* name = files[i].name;
        int err = 0;
        if (files[i].player == 'C') {
            err = play_flc(name, times);
        } else if (files[i].player == 'I') {
            err = errb =
                times == Times::looping ? fli_play(name) : fli_until(name, -1, fli_until_finished);
            errb_name = name;
        }
        if (!results.empty()) results[i] = err;
        if (esc_ends && dos::dos_key_last() == kEsc) break;
    }
    return errb;
}

int play_all_files(Times times) {
    int ivmode = 0;
    if (!enter_graphics(ivmode)) {
        cleartags();
        return 0;
    }
    std::vector<SequenceFile> files;
    for (int lcv = 1; lcv <= count2 - 1; ++lcv) {
        files.push_back({flilist[lcv], player_letter(flilist[lcv])});
    }
    const char* errb_name = "";
    int errb = play_each(files, times, {}, false, errb_name);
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

void playfiles(std::span<const SequenceFile> files, Times times, std::span<int> results) {
    int ivmode = 0;
    if (!enter_graphics(ivmode)) {
        for (int& r : results) r = ErrNoDisplay;
        return;
    }
    const char* last_fli = "";
    play_each(files, times, results, true, last_fli);
    dos::dos_set_vmode(ivmode);
}

}  // namespace zoetix
