// The process entry: options, the machine and its display, then the program. Every way out
// gives the display back as it was found.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/program.h"
#include "platform/dos.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

namespace {

// A scripted run reads DOS key codes from standard input and shows the final screen.
std::unique_ptr<platform::Backend> make_headless() {
    std::string bytes{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    return std::make_unique<platform::HeadlessBackend>(platform::KeyScript::from_bytes(bytes));
}

void dump_screen(const platform::TextScreen& screen) {
    for (int r = 1; r <= platform::TextScreen::kRows; ++r) {
        std::string row = screen.row_text(r);
        row.erase(row.find_last_not_of(' ') + 1);
        std::cout << row << '\n';
    }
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
    } else {
        std::cerr << "zoetix: the " << options.display << " display is not available\n";
        return 2;
    }

    std::error_code ec;
    platform::Platform machine(std::move(backend), std::filesystem::current_path(ec).string());
    platform::CurrentPlatform scope(machine);

    std::vector<char*> program_argv{argv[0]};
    for (auto& a : options.arguments) program_argv.push_back(a.data());
    program_argv.push_back(nullptr);

    int status = 0;
    machine.backend().open(machine);
    try {
        zoetix::main(static_cast<int>(program_argv.size() - 1), program_argv.data());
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
    return status;
}
