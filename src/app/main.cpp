// The process entry: options, the machine and its display, then the program. Every way out
// gives the display back as it was found.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/play_files.h"
#include "app/program.h"
#include "platform/dos/dos.h"
#include "platform/headless/headless_backend.h"
#include "platform/machine/cp437.h"
#include "platform/platform.h"
#include "platform/terminal/terminal_backend.h"
#include "playback/player_errors.h"
#ifdef ZOETIX_HAVE_SDL
#include "platform/sdl/sdl_backend.h"
#endif

namespace {

// A scripted run reads DOS key codes from standard input as it waits for them, and shows the
// final screen.
std::unique_ptr<platform::Backend> make_headless() {
    return platform::make_scripted_run(std::cin);
}

void dump_screen(const platform::TextScreen& screen) {
    for (int r = 1; r <= platform::TextScreen::kRows; ++r) {
        std::string row = screen.row_text(r);
        row.erase(row.find_last_not_of(' ') + 1);
        std::string text;
        for (char ch : row) {
            platform::append_utf8(text, platform::cp437_to_unicode(static_cast<std::uint8_t>(ch)));
        }
        std::cout << text << '\n';
    }
}

std::unique_ptr<platform::Backend> make_terminal(const zoetix::Options& options) {
    if (!platform::terminal_available(STDIN_FILENO, STDOUT_FILENO)) {
        if (isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1) {
            std::cerr << "zoetix: a dumb terminal cannot place the cursor to show the screens "
                         "(use --display=headless)\n";
        } else {
            std::cerr << "zoetix: standard input and output must be a terminal "
                         "(use --display=headless for scripts)\n";
        }
        return nullptr;
    }
    platform::TerminalOptions terminal;
    if (!options.graphics.empty()) {
        terminal.graphics = *platform::parse_graphics_method(options.graphics);
    }
    return platform::make_terminal_backend(STDIN_FILENO, STDOUT_FILENO, terminal);
}

}  // namespace

int main(int argc, char* argv[]) {
    zoetix::Options options;
    std::string problem;
    if (!zoetix::parse_options(argc, argv, options, problem)) {
        std::cerr << "zoetix: " << problem << "\nTry 'zoetix --help'.\n";
        return 2;
    }
    if (options.help) {
        std::cout << zoetix::usage_text();
        return 0;
    }
    if (options.version) {
        std::cout << "zoetix " << ZOETIX_VERSION << '\n';
        return 0;
    }

    std::unique_ptr<platform::Backend> backend;
    if (options.display == "headless") {
        backend = make_headless();
        zoetix::set_player_errors_to_stderr(true);
    } else if (options.display == "terminal") {
        backend = make_terminal(options);
    } else if (options.display == "sdl") {
#ifdef ZOETIX_HAVE_SDL
        std::string error;
        backend = platform::make_sdl_backend(platform::SdlOptions{options.font}, error);
        if (!backend) std::cerr << "zoetix: " << error << '\n';
#else
        std::cerr << "zoetix: this build has no SDL2 window; the sdl display is not available\n";
#endif
    } else {
        std::cerr << "zoetix: the " << options.display << " display is not available\n";
    }
    if (!backend) return 2;

    std::error_code ec;
    platform::Platform machine(std::move(backend), std::filesystem::current_path(ec).string());
    platform::CurrentPlatform scope(machine);

    std::vector<char*> program_argv{argv[0]};
    for (auto& a : options.arguments) program_argv.push_back(a.data());
    program_argv.push_back(nullptr);

    zoetix::NamedFiles named(options.play ? options.arguments : std::vector<std::string>{});
    int status = 0;
    try {
        // Opening may end the program too (a terminal that hangs up while it is asked what
        // it can show), with the status of that end.
        machine.backend().open(machine);
        if (options.play) {
            named.play(options.once);
        } else {
            zoetix::main(static_cast<int>(program_argv.size() - 1), program_argv.data());
        }
    } catch (const dos::ProgramExit& e) {
        status = e.status;
    } catch (const platform::ScriptEnded&) {
        status = 0;
    } catch (...) {
        machine.backend().close();
        throw;
    }
    machine.backend().close();
    if (options.display == "headless") dump_screen(machine.screen);
    // Told once the display is given back, so that the lines stay on the terminal.
    for (const std::string& line : named.failures()) std::cerr << "zoetix: " << line << '\n';
    if (!named.failures().empty() && status == 0) status = 1;
    return status;
}
