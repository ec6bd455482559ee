#pragma once
// Terminal multiplexers (tmux, GNU screen) between the program and the terminal. They take
// an APC string (ESC _ ... ESC \, as the kitty graphics protocol uses) for the title of the
// pane, which stays after the program ends; a sequence meant for the terminal outside has to
// go through the multiplexer's own passthrough instead.

#include <string>
#include <string_view>

namespace platform {

enum class Multiplexer { none, tmux, screen };

// From the environment: TMUX or a TERM of tmux, STY or a TERM of screen.
Multiplexer multiplexer_from_environment();

// The sequences wrapped for tmux's passthrough (DCS tmux; with every ESC doubled), which
// hands them to the terminal outside. Where tmux does not allow passthrough it drops them.
std::string tmux_passthrough(std::string_view sequences);

// Every DCS and APC string of a series of sequences (a picture and its cursor moves) put
// through tmux's passthrough one by one; the rest is left for tmux itself.
std::string strings_through_tmux(std::string_view sequences);

// Removes every APC string from a series of sequences.
std::string without_apc(std::string_view sequences);

}  // namespace platform
