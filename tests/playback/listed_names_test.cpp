// What a listed name plays when the file behind it changes between the scan and the play:
// the file saved again under its host name, a pipe put in its place, the directory listed
// moved away.

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "../dosfs/child_process.h"
#include "platform/dos/dos.h"
#include "play_machine.h"
#include "playback/playback.h"

namespace zoetix::testing {
namespace {

using V = std::vector<int>;
using Strings = std::vector<std::string>;

// The names a scan of the current directory is given.
Strings listed() {
    Strings names;
    dos::ffblk record;
    for (int status = dos::findfirst("*.FLI", &record, 0); status == 0;
         status = dos::findnext(&record)) {
        names.push_back(record.ff_name);
    }
    return names;
}

TEST(ListedName, ALongNamedFileSavedAgainInPlacePlaysTheNewFile) {
    PlayMachine m;
    m.write("Long animation.fli", fli_file(1, 5));
    ASSERT_EQ(listed(), Strings{"LONGAN~1.FLI"});
    // Saved again the way editors and downloads do: a new file renamed over the old one.
    m.write("new", fli_file(3, 5));
    ASSERT_EQ(rename(m.dir.path("new").c_str(), m.dir.path("Long animation.fli").c_str()), 0);
    playonce("LONGAN~1.FLI");
    EXPECT_EQ(m.shown(), (V{1, 2, 3}));
    EXPECT_TRUE(m.machine->printed().empty());
}

TEST(ListedName, AFileTurnedIntoAPipeCannotBeOpenedAndNothingWaits) {
    PlayMachine m;
    m.write("CLIP.FLI", fli_file(2, 5));
    m.write("CLIP.FLC", flc_file(2, 40));
    ASSERT_EQ(listed(), Strings{"CLIP.FLI"});
    for (const char* name : {"CLIP.FLI", "CLIP.FLC"}) {
        ASSERT_EQ(remove(m.dir.path(name).c_str()), 0);
        ASSERT_EQ(mkfifo(m.dir.path(name).c_str(), 0644), 0);
    }
    // An open that waits for a writer would never end: the plays run apart, timed.
    const auto verdict = dosfs_test::in_child(
        [&] {
            playonce("CLIP.FLI");
            playit("CLIP.FLC");
            return m.machine->printed() == Strings{"Can't find file"} && m.frames().empty() &&
                   m.machine->vga.mode() == 3;
        },
        false);
    EXPECT_EQ(verdict, dosfs_test::Verdict::passed);
}

TEST(ListedName, PlaysFromTheDirectoryListedAfterItsPathIsReplaced) {
    PlayMachine m;
    m.write("ANIMS/CLIP.FLI", fli_file(2, 5));
    ASSERT_EQ(dos::chdir("ANIMS"), 0);
    ASSERT_EQ(listed(), Strings{"CLIP.FLI"});
    ASSERT_EQ(rename(m.dir.path("ANIMS").c_str(), m.dir.path("MOVED").c_str()), 0);
    m.write("ANIMS/CLIP.FLI", fli_file(4, 5));
    playonce("CLIP.FLI");
    EXPECT_EQ(m.shown(), (V{1, 2}));
}

}  // namespace
}  // namespace zoetix::testing
