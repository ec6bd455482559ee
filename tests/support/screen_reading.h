#pragma once
// What the browser tests share: keys by name, directories of numbered animation files, and
// reading the main screen back (the cursor row, the page shown), plus a machine on which a
// single procedure of the browser can run.

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "harness.h"
#include "headless_machine.h"
#include "platform/headless/headless_backend.h"
#include "temp_dir.h"

namespace zoetix::testing {

using Keys = std::vector<platform::Key>;

namespace keys {
inline constexpr platform::Key kF1 = platform::extended(platform::scan::kF1);
inline constexpr platform::Key kHome = platform::extended(platform::scan::kHome);
inline constexpr platform::Key kUp = platform::extended(platform::scan::kUp);
inline constexpr platform::Key kPgUp = platform::extended(platform::scan::kPgUp);
inline constexpr platform::Key kLeft = platform::extended(platform::scan::kLeft);
inline constexpr platform::Key kRight = platform::extended(platform::scan::kRight);
inline constexpr platform::Key kEnd = platform::extended(platform::scan::kEnd);
inline constexpr platform::Key kDown = platform::extended(platform::scan::kDown);
inline constexpr platform::Key kPgDn = platform::extended(platform::scan::kPgDn);
inline constexpr platform::Key kEsc = platform::character(27);
inline constexpr platform::Key kEnter = platform::character(13);
inline constexpr platform::Key ch(char c) {
    return platform::character(static_cast<std::uint8_t>(c));
}
}  // namespace keys

// Attributes as the console makes them.
inline constexpr std::uint8_t kWhite = 0x0F;      // names
inline constexpr std::uint8_t kCursor = 0x70;     // black on light grey
inline constexpr std::uint8_t kLightRed = 0x0C;   // tag numbers, "Current: "
inline constexpr std::uint8_t kRed = 0x04;        // legend descriptions, credits
inline constexpr std::uint8_t kLightBlue = 0x09;  // title, "Pages: ", bottom line
inline constexpr std::uint8_t kGrey = 0x07;       // hints

// The name of list slot s in a directory made by numbered_files: F001.FLI, F002.FLI, ...
inline std::string numbered(int s) {
    char name[32];
    std::snprintf(name, sizeof name, "F%03d.FLI", s);
    return name;
}

inline void numbered_files(TempDir& dir, int n) {
    for (int s = 1; s <= n; ++s) dir.file(numbered(s));
}

inline platform::KeyScript script(const std::vector<platform::Key>& ks) {
    platform::KeyScript s;
    for (platform::Key k : ks) s.key(k);
    return s;
}

// The rows of the page (1..19) whose first cell is in cursor colours; 0 when there is none,
// -1 when there are several.
inline int cursor_row(const RunResult& r) {
    int found = 0;
    for (int row = 1; row <= 19; ++row) {
        if (r.cell(1, row).attr != kCursor) continue;
        if (found != 0) return -1;
        found = row;
    }
    return found;
}

// The number after "Current: " at (50, 1); -1 when the field is not there.
inline int current_page(const RunResult& r) {
    if (r.text_at(50, 1, 9) != "Current: ") return -1;
    std::string digits;
    for (int c = 59; c <= 63 && std::isdigit(r.cell(c, 1).ch); ++c) digits += r.cell(c, 1).ch;
    return digits.empty() ? -1 : std::stoi(digits);
}

// The text from column 1 of a row up to the first blank.
inline std::string word_at(const RunResult& r, int col, int row) {
    std::string text;
    for (int c = col; c <= 80 && r.cell(c, row).ch != ' ' && r.cell(c, row).ch != 0; ++c) {
        text += static_cast<char>(r.cell(c, row).ch);
    }
    return text;
}

// A case's words as a test name, so that a failure reads as them: "the only name of page 2"
// becomes TheOnlyNameOfPage2.
inline std::string case_name(const std::string& words) {
    std::string name;
    bool upper = true;
    for (char c : words) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return name;
}

// A headless machine made current, for running one procedure of the program on its own.
using Machine = HeadlessMachine;

}  // namespace zoetix::testing
