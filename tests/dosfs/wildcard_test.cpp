/*
 * Checks DOS wildcard matching on names alone, with no directory involved: a table pairs patterns
 * with names, and a new Pattern is built for each row.
 */
#include <gtest/gtest.h>

#include "platform/dos/dosfs_wildcard.h"

namespace {

struct MatchCase {
    const char* pattern;
    const char* name;
    bool matches;
};

TEST(Wildcard, DosMatchingOfEightThreeNames) {
    const MatchCase cases[] = {
        {"*.FLI", "A.FLI", true},
        {"*.FLI", "A.FLC", false},
        {"*.fli", "CLIP.FLI", true},
        {"*.FLI", "FLI", false},
        {"*.*", "README", true},
        {"*.*", "A.B", true},
        {"*.*", ".", true},
        {"*.*", "..", true},
        {"*.FLI", ".", false},
        {"*", "README", true},
        {"*", "A.B", false},
        {"*.", "README", true},
        {"*.", "A.B", false},
        {"?", "A", true},
        {"?", "AB", false},
        {"A?.FLI", "A.FLI", true},
        {"A?.FLI", "AB.FLI", true},
        {"A?.FLI", "ABC.FLI", false},
        {"*.FL?", "X.FLC", true},
        {"*.FL?", "X.FL", true},
        {"*.F*", "X.FLI", true},
        {"???.*", "ABCD.X", false},
        // What follows a "*" in its field is ignored, as is what is beyond the field.
        {"AB*Z.*", "ABC.TXT", true},
        {"LONGFILENAME.FLI", "LONGFILE.FLI", true},
        {"CLIP.FLI", "clip.fli", true},
        {"CLIP.FLI", "CLIP1.FLI", false},
        {"A.B.C", "A.B", false},
        {"", "A", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::doswild::Pattern(c.pattern).matches(c.name), c.matches)
            << '"' << c.pattern << "\" against \"" << c.name << '"';
    }
}

}  // namespace
