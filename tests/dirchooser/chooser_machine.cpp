/*
 * Runs durr on a headless screen, turns the way it stops into a value, and then answers questions
 * about the screen it left. Call run first: the readers change nothing and can follow in any
 * order. exit_status stays -1 unless durr ended by throwing ProgramExit.
 */
#include "chooser_machine.h"

#include "dirchooser/durr.h"
#include "platform/dos/program_exit.h"

namespace zoetix::testing {

ChooserMachine::ChooserMachine(const std::string& host_cwd, platform::KeyScript script)
    : headless_(host_cwd, std::move(script)) {}

End ChooserMachine::run() {
    try {
        zoetix::durr();
        return End::returned;
    } catch (const platform::ScriptEnded&) {
        return End::script_ended;
    } catch (const dos::ProgramExit& e) {
        exit_status_ = e.status;
        return End::exited;
    }
}

const platform::Cell& ChooserMachine::cell(int col, int row) const {
    return headless_.screen().cell(col, row);
}

std::string ChooserMachine::text(int col, int row, int len) const {
    return headless_.text_at(col, row, len);
}

std::string ChooserMachine::name_at(int col, int row) const {
    std::string name;
    // Column 80 is the limit, so a name that fills the row to its edge still ends the loop.
    for (int c = col; c <= 80 && cell(c, row).ch != ' '; ++c) name.push_back(cell(c, row).ch);
    return name;
}

Highlight ChooserMachine::highlight() const {
    for (int row = 1; row <= 24; ++row) {
        for (int col = 1; col <= 80; ++col) {
            if (cell(col, row).attr != kBlackOnGrey) continue;
            Highlight h{col, row, 0};
            // The width is measured from the first cell found, going by attribute alone, so
            // highlighted blanks count too.
            while (col + h.width <= 80 && cell(col + h.width, row).attr == kBlackOnGrey) {
                ++h.width;
            }
            return h;
        }
    }
    return {};
}

bool ChooserMachine::screen_blank() const {
    for (const auto& c : headless_.screen().cells()) {
        if (c.ch != ' ') return false;
    }
    return true;
}

}  // namespace zoetix::testing
