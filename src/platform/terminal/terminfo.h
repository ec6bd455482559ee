#pragma once
// What the terminal's terminfo entry says about colours, read from the compiled entry the
// way the curses library finds it, without the library: how many colours it shows, and
// whether clearing paints the background colour (bce) or the terminal's own.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/colours.h"

namespace platform {

struct TerminfoColours {
    int colours = -1;                // the entry's `colors`; -1 where it has none
    bool back_colour_erase = false;  // `bce`
};

// A compiled terminfo entry (the legacy format with 16-bit numbers, or the one with 32-bit
// numbers); nullopt where the bytes are not one.
std::optional<TerminfoColours> parse_terminfo(const std::uint8_t* data, std::size_t size);

// The entry for `term`, searched where curses searches: $TERMINFO, ~/.terminfo, the
// directories of $TERMINFO_DIRS, then the system's; nullopt where none is found.
std::optional<TerminfoColours> read_terminfo(std::string_view term);

// The colours a terminal shows: 24-bit where COLORTERM says so ("truecolor", "24bit") or
// the entry counts 2^24; else as many as the entry's `colors` (a terminal whose entry has
// none still takes the eight ANSI colours); without an entry, the 256 most terminals have.
ColourDepth colour_depth(std::string_view colorterm, const std::optional<TerminfoColours>& entry);

}  // namespace platform
