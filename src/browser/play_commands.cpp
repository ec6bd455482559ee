#include "browser/play_commands.h"

#include "app/state.h"
#include "browser/commands.h"
#include "playback/playback.h"

// ZOETIX_PLAYBACK is defined once the players are built; until then a play key only begins
// the next pass.

namespace zoetix {

int playloop() {
#ifdef ZOETIX_PLAYBACK
    playit(flilist[yy + add]);
#endif
    return kNoScan;
}

int playone() {
#ifdef ZOETIX_PLAYBACK
    playonce(flilist[yy + add]);
#endif
    return kNoScan;
}

int playallonce() {
#ifdef ZOETIX_PLAYBACK
    playallo();
#endif
    return kNoScan;
}

int playallloop() {
#ifdef ZOETIX_PLAYBACK
    playall();
#endif
    return kNoScan;
}

int playtagloop() {
#ifdef ZOETIX_PLAYBACK
    playtag();
#endif
    return kNoScan;
}

int playtagonce() {
#ifdef ZOETIX_PLAYBACK
    playtag2();
#endif
    return kNoScan;
}

}  // namespace zoetix
