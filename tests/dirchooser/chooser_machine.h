#pragma once
// A headless machine that runs the directory chooser in a given host directory with a
// script of keys, and reads the screen it leaves.

#include <string>

#include "headless_machine.h"

namespace zoetix::testing {

enum class End { returned, script_ended, exited };

struct Highlight {
    int col = 0;  // 0 when no cell of rows 1..24 is highlighted
    int row = 0;
    int width = 0;
};

// Cell attributes the chooser uses.
inline constexpr int kWhiteOnBlack = 0x0F;
inline constexpr int kBlackOnGrey = 0x70;

class ChooserMachine {
  public:
    ChooserMachine(const std::string& host_cwd, platform::KeyScript script);

    // Runs durr until it returns, ends the program or waits for a key the script lacks.
    End run();
    int exit_status() const { return exit_status_; }

    const platform::Cell& cell(int col, int row) const;
    // len characters from (col, row).
    std::string text(int col, int row, int len) const;
    // The name written at (col, row): its characters up to the first blank.
    std::string name_at(int col, int row) const;
    // The first run of highlighted cells in the name area.
    Highlight highlight() const;
    bool screen_blank() const;

    platform::HeadlessBackend& backend() { return headless_.backend(); }
    platform::Platform& machine() { return headless_.machine(); }

  private:
    HeadlessMachine headless_;
    int exit_status_ = -1;
};

}  // namespace zoetix::testing
