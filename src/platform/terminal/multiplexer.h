#pragma once
// Terminal multiplexers (tmux, GNU screen) between the program and the terminal. They take
// an APC string (ESC _ ... ESC \, as the kitty graphics protocol uses) for the title of the
// pane, which stays after the program ends; a sequence meant for the terminal outside has to
// go through the multiplexer's own passthrough instead.

#include <cstddef>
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

// Where tmux's pane begins in the terminal outside, in cells.
struct PaneOrigin {
    int col = 0, row = 0;
};

// Asks the tmux server for the pane's place (TMUX_PANE); the top left corner where it
// cannot tell.
PaneOrigin tmux_pane_origin();

// A picture for the terminal outside tmux: every DCS and APC string through the passthrough
// with the cursor position that comes before it (CUP, as the picture renderers write it)
// moved inside, shifted to the pane's place and between a save and a restore of the outer
// cursor. tmux does not move the outer cursor for what it hands on, so a position left to
// tmux would put a picture wherever the outer cursor happened to be.
std::string pictures_through_tmux(std::string_view sequences, PaneOrigin origin);

// GNU screen hands the body of a DCS string to the terminal outside as it is, but keeps it
// in a buffer of 768 bytes first and drops a longer one whole; so longer sequences go as
// a series of DCS strings, each of them at most this long with its ESC P and ESC \.
inline constexpr std::size_t kScreenPieceBytes = 512;

// The sequences (7-bit) cut into pieces, each wrapped in a DCS string of its own. A piece
// never holds ESC \, which would end its string early: the pair is cut between the two.
std::string screen_passthrough(std::string_view sequences);

// As strings_through_tmux, for GNU screen. screen does not see where the terminal's cursor
// goes on a picture, and moves it relative to where it thinks it is: each string is
// bracketed by saving and restoring the cursor, inside the passthrough.
std::string strings_through_screen(std::string_view sequences);

// Removes every APC string from a series of sequences.
std::string without_apc(std::string_view sequences);

}  // namespace platform
