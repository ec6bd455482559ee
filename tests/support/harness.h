#pragma once
// Runs the whole program on a headless machine: arguments, a start directory and a script of
// keys in; every cell, the cursor, the tones, the pictures, the virtual time and the exit
// status out.

#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/machine/textscreen.h"

namespace zoetix::testing {

struct RunResult {
    std::optional<int> status;  // the exit status; empty when the script ran out first
    platform::TextScreen screen;
    int video_mode = 3;
    std::int64_t elapsed_ms = 0;
    std::vector<platform::ToneRecord> tones;
    std::vector<platform::FrameRecord> frames;
    std::vector<std::string> printed;
    std::string host_cwd;  // the current directory when the run ended

    const platform::Cell& cell(int col, int row) const { return screen.cell(col, row); }
    // The characters from (col, row) on, as many as text has, compared with text.
    std::string text_at(int col, int row, std::size_t length) const;
    std::string row(int r) const { return screen.row_text(r); }
};

RunResult run_zoetix(const std::vector<std::string>& args, const std::string& start_dir,
                     platform::KeyScript script, platform::HeadlessOptions options = {});

}  // namespace zoetix::testing
