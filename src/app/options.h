#pragma once
// The command line: Unix-style options first, then the directory exactly as the program
// takes it.

#include <string>
#include <vector>

namespace zoetix {

struct Options {
    bool help = false;
    bool version = false;
    std::string display = "terminal";  // terminal, sdl or headless
    std::string graphics;              // terminal pictures: sixel, kitty or blocks; empty: ask
    std::string font;                  // the SDL window's console font
    std::vector<std::string> arguments;
};

bool parse_options(int argc, char* argv[], Options& options, std::string& problem);
const char* usage_text();

}  // namespace zoetix
