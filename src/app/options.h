#pragma once
// The command line: Unix-style options first, then the directory exactly as the program
// takes it, or with --play the files to play.

#include <string>
#include <vector>

namespace zoetix {

struct Options {
    bool help = false;
    bool version = false;
    std::string display = "terminal";  // terminal, sdl or headless
    std::string graphics;              // terminal pictures: sixel, kitty or blocks; empty: ask
    std::string font;                  // the SDL window's console font
    bool play = false;                 // the arguments are files to play, not a directory
    bool once = false;                 // with play: each file once instead of looping
    std::vector<std::string> arguments;
};

bool parse_options(int argc, char* argv[], Options& options, std::string& problem);
const char* usage_text();

}  // namespace zoetix
