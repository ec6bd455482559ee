/*
 * Connects the play keys to the playback functions, passing the name in slot yy + add where one
 * file is meant. Playback takes over the screen, hence kNoScan to redraw the list from memory.
 */
#include "browser/play_commands.h"

#include "browser/commands.h"
#include "playback/playback.h"
#include "state/state.h"

namespace zoetix {

int playloop() {
    playit(flilist[yy + add]);
    return kNoScan;
}

int playone() {
    playonce(flilist[yy + add]);
    return kNoScan;
}

int playallonce() {
    playallo();
    return kNoScan;
}

int playallloop() {
    playall();
    return kNoScan;
}

int playtagloop() {
    playtag();
    return kNoScan;
}

int playtagonce() {
    playtag2();
    return kNoScan;
}

}  // namespace zoetix
