/*
 * Turns the command line into an Options value, or into one line of text saying what is wrong with
 * it. Leading arguments that begin with two dashes are read as options, each checked as it is met;
 * the rest are kept in order, and the rules that tie options to each other are tested last. After
 * a false return options may be partly filled. The help text is a fixed string apart from the
 * parser, so a new option has to be added to both.
 */
#include "app/options.h"

#include <string_view>

namespace zoetix {

namespace {

// name carries its '=', so a match leaves just what follows: "--display=sdl" gives "sdl", and
// "--font=" matches with an empty value. value is untouched when the prefix differs.
bool value_of(std::string_view arg, std::string_view name, std::string& value) {
    if (arg.substr(0, name.size()) != name) return false;
    value = std::string(arg.substr(name.size()));
    return true;
}

}  // namespace

bool parse_options(int argc, char* argv[], Options& options, std::string& problem) {
    int i = 1;
    for (; i < argc; ++i) {
        std::string_view arg = argv[i];
        // The marker itself is skipped, so a directory or file whose name begins with dashes can
        // follow it.
        if (arg == "--") {
            ++i;
            break;
        }
        // The first argument without two dashes ends the options: in "--play a.fli --once" the
        // last word is taken as a second file.
        if (arg.size() < 2 || arg.substr(0, 2) != "--") break;
        std::string value;
        if (arg == "--help") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (value_of(arg, "--display=", value)) {
            if (value != "terminal" && value != "sdl" && value != "headless") {
                problem = "unknown display '" + value + "' (terminal, sdl or headless)";
                return false;
            }
            options.display = value;
        } else if (value_of(arg, "--graphics=", value)) {
            // main dereferences what parse_graphics_method returns for this name, so a name
            // accepted here must be one it knows. An empty value is refused; leaving the option
            // out is what means ask.
            if (value != "sixel" && value != "kitty" && value != "blocks") {
                problem = "unknown graphics '" + value + "' (sixel, kitty or blocks)";
                return false;
            }
            options.graphics = value;
        } else if (value_of(arg, "--font=", value)) {
            options.font = value;
        } else if (arg == "--play") {
            options.play = true;
        } else if (arg == "--once") {
            options.once = true;
        } else {
            problem = "unknown option '" + std::string(arg) + "'";
            return false;
        }
    }
    for (; i < argc; ++i) options.arguments.emplace_back(argv[i]);
    if (options.once && !options.play) {
        problem = "--once goes with --play";
        return false;
    }
    // Help and version are answered before anything is played, so they need no file.
    if (options.play && options.arguments.empty() && !options.help && !options.version) {
        problem = "--play needs at least one FILE";
        return false;
    }
    return true;
}

const char* usage_text() {
    return "Usage: zoetix [OPTION]... [DIRECTORY]\n"
           "  or:  zoetix [OPTION]... --play [--once] FILE...\n"
           "Browse and play the FLI and FLC animations of DIRECTORY (default: the current one),\n"
           "or play the FILEs in that order, each looping until a key (with --once: each once);\n"
           "Esc ends the play.\n"
           "\n"
           "  --display=terminal  run in this terminal (the default)\n"
           "  --display=sdl       run in a window that looks and sounds like the PC\n"
           "  --display=headless  no screen: DOS key codes from standard input, the last\n"
           "                      screen printed at the end (for scripts)\n"
           "  --graphics=sixel|kitty|blocks  how the terminal shows animations (default: ask\n"
           "                      it): sixel and kitty are real pixels (for sixel in xterm,\n"
           "                      start it as 'xterm -ti vt340'); blocks are colour cells.\n"
           "                      On a slow link (ssh) a frame costs about this much: blocks\n"
           "                      1-2 KB, sixel 3-15 KB (a whole picture 100-250 KB when the\n"
           "                      palette changes), kitty 7-35 KB\n"
           "  --font=FILE         the 8x16 console font (PSF) for the window\n"
           "  --play              play the FILEs named, then exit (1 if one cannot be played)\n"
           "  --once              with --play: each file once, not looping until a key\n"
           "  --help              show this help and exit\n"
           "  --version           show the version and exit\n"
           "  --                  end of options\n"
           "\n"
           "Keys: arrows, PgUp, PgDn, Home, End, Left, Right and 1-9 move; Enter or Space plays\n"
           "looping, O once; Z and A play all files, G and B the tagged ones; T tags, U untags,\n"
           "K deletes, D changes directory, F1 shows help, Esc quits.\n";
}

}  // namespace zoetix
