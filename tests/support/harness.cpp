#include "harness.h"

#include <gtest/gtest.h>

#include "app/program.h"
#include "headless_machine.h"
#include "platform/dos/dos.h"
#include "state_rules.h"

namespace zoetix::testing {

namespace {

// The headless machine, checking the browser state's rules each time the program waits for
// a key in text mode: after every key of a run. The first wait that finds a rule broken
// fails the test with every rule broken then.
class RuleCheckingBackend : public platform::HeadlessBackend {
  public:
    using HeadlessBackend::HeadlessBackend;

    void open(platform::Platform& machine) override {
        machine_ = &machine;
        HeadlessBackend::open(machine);
    }

    void wait(std::int64_t deadline_ms, bool until_key) override {
        if (until_key && deadline_ms == platform::kForever && !failed_ &&
            !machine_->keyboard.waiting() && machine_->vga.mode() == platform::Vga::kTextMode) {
            check();
        }
        HeadlessBackend::wait(deadline_ms, until_key);
        if (until_key && deadline_ms == platform::kForever) ++keys_;
    }

  private:
    void check() {
        // The main screen's "Current: " field: a page of the list is on screen.
        const bool page_shows = machine_->screen.row_text(1).substr(49, 9) == "Current: ";
        const std::vector<std::string> broken = broken_state_rules(page_shows);
        if (broken.empty()) return;
        failed_ = true;
        std::string lines;
        for (const std::string& rule : broken) lines += "\n  " + rule;
        ADD_FAILURE() << "the browser state breaks its rules after " << keys_ << " keys:" << lines;
    }

    platform::Platform* machine_ = nullptr;
    int keys_ = 0;
    bool failed_ = false;
};

}  // namespace

std::string RunResult::text_at(int col, int row, std::size_t length) const {
    std::string text;
    for (std::size_t i = 0; i < length && col + static_cast<int>(i) <= 80; ++i) {
        text.push_back(static_cast<char>(screen.cell(col + static_cast<int>(i), row).ch));
    }
    return text;
}

RunResult run_zoetix(const std::vector<std::string>& args, const std::string& start_dir,
                     platform::KeyScript script, platform::HeadlessOptions options) {
    HeadlessMachine m(std::make_unique<RuleCheckingBackend>(std::move(script), options), start_dir);
    platform::Platform& machine = m.machine();
    platform::HeadlessBackend* headless = &m.backend();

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
