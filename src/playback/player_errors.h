#pragma once
// Where the FLI player's error goes: onto the screen, as always, and to standard error as
// well in a run whose screen nobody watches (headless), so that a script can tell why a play
// stopped.

namespace zoetix {

void set_player_errors_to_stderr(bool on);

// Shows the message for a result code of the FLI player (below 0) on playing name.
void show_fli_error(const char* name, int code);

}  // namespace zoetix
