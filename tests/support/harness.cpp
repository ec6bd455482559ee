#include "harness.h"

#include "app/program.h"
#include "platform/dos/dos.h"
#include "platform/platform.h"

namespace zoetix::testing {

std::string RunResult::text_at(int col, int row, std::size_t length) const {
    std::string text;
    for (std::size_t i = 0; i < length && col + static_cast<int>(i) <= 80; ++i) {
        text.push_back(static_cast<char>(screen.cell(col + static_cast<int>(i), row).ch));
    }
    return text;
}

RunResult run_zoetix(const std::vector<std::string>& args, const std::string& start_dir,
                     platform::KeyScript script, platform::HeadlessOptions options) {
    auto backend = std::make_unique<platform::HeadlessBackend>(std::move(script), options);
    platform::HeadlessBackend* headless = backend.get();
    platform::Platform machine(std::move(backend), start_dir);
    platform::CurrentPlatform scope(machine);
    headless->open(machine);

    std::vector<std::string> argv_text{"zoetix"};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);

    RunResult result;
    try {
        zoetix::main(static_cast<int>(argv_text.size()), argv.data());
    } catch (const dos::ProgramExit& e) {
        result.status = e.status;
    } catch (const platform::ScriptEnded&) {
    }
    headless->tone(0);
    result.screen = machine.screen;
    result.video_mode = machine.vga.mode();
    result.elapsed_ms = headless->now_ms();
    result.tones = headless->tones();
    result.frames = headless->frames();
    result.printed = machine.printed();
    result.host_cwd = machine.fs.host_cwd();
    return result;
}

}  // namespace zoetix::testing
