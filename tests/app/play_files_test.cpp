// zoetix --play FILE...: the named files played in their order on the headless machine, each
// looping until a key or each once, Esc ending the play, and every file that cannot be
// played named with its reason.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/play_files.h"
#include "flicwriter/animation.h"
#include "play_machine.h"
#include "shell_text.h"

namespace zoetix::testing {
namespace {

using platform::KeyScript;
using V = std::vector<int>;
using Strings = std::vector<std::string>;

constexpr char kEsc = 27;

// Host names as a file manager hands them over: any case, spaces, another directory.
struct Files {
    explicit Files(PlayMachine& m)
        : one(m.write("one.fli", numbered_file(1, 2, true))),
          two(m.write("sub dir/Second Scene.flc", numbered_file(2, 2, false))),
          three(m.write("THREE.FLC", numbered_file(3, 2, false))) {}
    std::string one, two, three;
};

TEST(PlayFiles, OnceEachInTheOrderNamedAndBackToText) {
    PlayMachine m;
    Files f(m);
    NamedFiles named({f.three, f.one, f.two});
    named.play(true);
    EXPECT_EQ(m.shown(), (V{31, 32, 11, 12, 21, 22}));
    EXPECT_EQ(m.machine->vga.mode(), 3);
    EXPECT_EQ(named.failures(), Strings{});
}

TEST(PlayFiles, EachLoopsUntilItsOwnKey) {
    KeyScript keys;
    for (int i = 0; i < 3; ++i) keys.after(250, 'x');
    PlayMachine m(std::move(keys));
    Files f(m);
    NamedFiles named({f.two, f.three, f.two});
    named.play(false);
    // 100 ms frames; each loops 1, 2, ring... until its key 250 ms after the one before.
    EXPECT_EQ(m.shown(), (V{21, 22, 21, 31, 32, 31, 21, 22, 21}));
    EXPECT_FALSE(m.machine->keyboard.waiting());
    EXPECT_EQ(named.failures(), Strings{});
}

TEST(PlayFiles, EscEndsThePlayOfEveryFileLeft) {
    for (bool once : {false, true}) {
        SCOPED_TRACE(once ? "once" : "looping");
        // Looping, the first file ends on its key; once, it ends by itself at 200 ms.
        KeyScript keys;
        if (!once) keys.after(250, 'x');
        keys.after(250, kEsc);
        PlayMachine m(std::move(keys));
        Files f(m);
        NamedFiles named({f.two, f.three, f.one, "gone.fli"});
        named.play(once);
        std::vector<int> files;
        for (int first : m.shown()) {
            if (files.empty() || files.back() != first / 10) files.push_back(first / 10);
        }
        EXPECT_EQ(files, (V{2, 3}));
        EXPECT_EQ(m.machine->vga.mode(), 3);
        // The files after the Esc were not tried, so none of them is reported.
        EXPECT_EQ(named.failures(), Strings{});
    }
}

TEST(PlayFiles, EachFileThatCannotBePlayedIsNamedWithItsReasonAndTheRestPlay) {
    PlayMachine m;
    Files f(m);
    const std::string flc_named_fli = m.write("really.fli", numbered_file(4, 2, false));
    const std::string cut = m.dir.path() + "/cut.flc";
    auto bytes = flicwriter::write_file(numbered_file(5, 2, false));
    bytes.resize(frame_offset(bytes, 2) + 10);
    m.write_bytes("cut.flc", bytes);
    const std::string text = m.dir.file("notes.txt");
    const std::string gone = m.dir.path() + "/gone.FLC";
    const std::string dir = m.dir.path() + "/sub dir.flc";
    m.dir.dir("sub dir.flc");

    NamedFiles named({gone, f.one, flc_named_fli, text, cut, dir, f.three});
    named.play(true);
    EXPECT_EQ(named.failures(),
              (Strings{gone + ": Can't find file", flc_named_fli + ": Not correct type of file",
                       text + ": not an FLI or FLC file (.fli or .flc)", cut + ": File too short",
                       dir + ": Can't find file"}));
    // The cut file shows its first frame before its second is found short.
    EXPECT_EQ(m.shown(), (V{11, 12, 51, 31, 32}));
}

TEST(PlayFiles, WithoutGraphicsEveryFileIsReported) {
    platform::HeadlessOptions no_vga;
    no_vga.graphics_available = false;
    PlayMachine m({}, no_vga);
    Files f(m);
    NamedFiles named({f.one, f.two});
    named.play(true);
    EXPECT_TRUE(m.frames().empty());
    EXPECT_EQ(named.failures(),
              (Strings{f.one + ": Not a vga/mcga display", f.two + ": Not a vga/mcga display"}));
}

// The program itself, headless: its status, and what it wrote on standard error.
TEST(PlayFilesProgram, HeadlessEndsWithStatus0OrNamesTheFilesThatCannotBePlayedWithStatus1) {
    const std::string program = std::string(ZOETIX_BINARY_DIR) + "/zoetix";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "zoetix is not built";
    PlayMachine m;
    Files f(m);
    const std::string err = m.dir.path() + "/stderr";
    auto run = [&](const std::string& args) {
        const int raw = std::system((shell_quoted(program) + " --display=headless --play " + args +
                                     " </dev/null >/dev/null 2>" + shell_quoted(err))
                                        .c_str());
        std::ifstream in(err);
        return std::pair{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1,
                         std::string(std::istreambuf_iterator<char>(in), {})};
    };
    EXPECT_EQ(run("--once " + shell_quoted(f.one) + " " + shell_quoted(f.two)),
              (std::pair{0, std::string()}));
    // Looping, the keys run out during the first file: status 0 there too.
    EXPECT_EQ(run(shell_quoted(f.two) + " " + shell_quoted(f.one)), (std::pair{0, std::string()}));
    const std::string gone = m.dir.path() + "/gone.fli";
    EXPECT_EQ(run("--once " + shell_quoted(gone) + " " + shell_quoted(f.one)),
              (std::pair{1, "zoetix: " + gone + ": Can't find file\n"}));
}

}  // namespace
}  // namespace zoetix::testing
