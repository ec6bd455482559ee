// Installing: the files `cmake --install` and `make install` put under a prefix (and under
// DESTDIR), and the installed programs run from there.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "shell_text.h"
#include "temp_dir.h"

namespace zoetix::testing {
namespace {

namespace fs = std::filesystem;

// The status stays -1 for a command that did not exit normally, so comparing it with 0 fails then
// too.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a shell command line with its output kept in files of dir.
Result run(const TempDir& dir, const std::string& command) {
    // Each run in the same dir overwrites these two files, so their text is read into the Result
    // before returning.
    const std::string out = dir.path("stdout"), err = dir.path("stderr");
    // The redirections bind to the last command of the line: in "cd / && zoetix" it is zoetix's
    // output that is kept. Input from /dev/null keeps a program from waiting on the terminal.
    const int raw = std::system(
        (command + " >" + shell_quoted(out) + " 2>" + shell_quoted(err) + " </dev/null").c_str());
    Result r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = text_of(out);
    r.err = text_of(err);
    return r;
}

// Every file under root, as paths relative to it.
std::set<std::string> files_under(const fs::path& root) {
    std::set<std::string> found;
    // With an error code, a root that does not exist gives an empty set instead of an exception,
    // and the test then fails on the comparison, which shows what is absent.
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(root, ec)) {
        // Directories are left out, so an empty one that an install leaves behind does not show up
        // in the comparisons.
        if (!e.is_directory()) found.insert(fs::relative(e.path(), root).string());
    }
    return found;
}

// Relative to the prefix, so that the staged installs can put "usr/" or "opt/zoetix/" before each
// path. The tests compare whole sets: a file added to or dropped from the install has to be
// changed here as well.
const std::set<std::string> kInstalled = {
    "bin/zoetix",
    "bin/flicdump",
    "bin/flicmake",
    "share/man/man1/zoetix.1",
    "share/man/man1/flicdump.1",
    "share/man/man1/flicmake.1",
    "share/zoetix/demo/SHAPES.FLI",
    "share/zoetix/demo/SMALL.FLC",
    "share/zoetix/demo/LARGE.FLC",
#ifdef ZOETIX_HAVE_SDL
    // Opens FLI and FLC files in the window, which this build has.
    "share/applications/zoetix.desktop",
#endif
};

// googletest makes a new fixture for each test, so every test installs for itself and none depends
// on another having run.
class Install : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running. Only zoetix is looked for; the other
        // two programs are taken to be built along with it.
        if (!fs::exists(std::string(ZOETIX_BINARY_DIR) + "/zoetix")) {
            GTEST_SKIP() << "zoetix is not built";
        }
    }

    Result cmake_install(const std::string& prefix, const std::string& destdir = "") {
        // DESTDIR is set even when empty, so that one in the environment of the test run cannot
        // move the files elsewhere.
        std::string command = std::string("DESTDIR=") + shell_quoted(destdir) + " " +
                              shell_quoted(ZOETIX_CMAKE_COMMAND) + " --install " +
                              shell_quoted(ZOETIX_BINARY_DIR) + " --prefix " + shell_quoted(prefix);
        return run(work_, command);
    }

    // Kept apart from root_, or the stdout and stderr files would be counted among the installed
    // ones.
    TempDir work_;  // output of the commands
    TempDir root_;  // where things are installed
};

TEST_F(Install, CmakeInstallPutsEachFileInItsPlaceAndNothingElse) {
    Result r = cmake_install(root_.path());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(files_under(root_.path()), kInstalled);
    for (const char* program : {"bin/zoetix", "bin/flicdump", "bin/flicmake"}) {
        auto perms = fs::status(root_ / program).permissions();
        // The execute bit for others: 0755 & 0001 is not zero, while a program installed as 0644
        // would fail here.
        EXPECT_NE(perms & fs::perms::others_exec, fs::perms::none) << program;
    }
}

TEST_F(Install, TheInstalledProgramsRunFromThePrefix) {
    ASSERT_EQ(cmake_install(root_.path()).status, 0);
    const std::string bin = root_.path("bin");
    Result version = run(work_, shell_quoted(bin + "/zoetix") + " --version");
    EXPECT_EQ(version.status, 0) << version.err;
    // The whole output is compared, so this line changes together with the program's version.
    EXPECT_EQ(version.out, "zoetix 2.00\n");

    const std::string demo = root_.path("share/zoetix/demo");
    Result info = run(
        work_, shell_quoted(bin + "/flicdump") + " --info " + shell_quoted(demo + "/SMALL.FLC"));
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("frame"), std::string::npos) << info.out;

    // Started anywhere, the installed program lists the installed demos.
    Result listing = run(work_, "cd / && " + shell_quoted(bin + "/zoetix") +
                                    " --display=headless " + shell_quoted(demo));
    EXPECT_EQ(listing.status, 0) << listing.err;
    for (const char* name : {"LARGE.FLC", "SHAPES.FLI", "SMALL.FLC"}) {
        EXPECT_NE(listing.out.find(name), std::string::npos) << listing.out;
    }
}

TEST_F(Install, TheInstalledPagesAreReadByMan) {
    // command -v only asks the shell whether the program can be found. Where it cannot, the test
    // is skipped, not failed.
    if (std::system("command -v man >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "man is not installed (Debian package man-db)";
    }
    ASSERT_EQ(cmake_install(root_.path()).status, 0);
    for (const char* page : {"zoetix.1", "flicdump.1", "flicmake.1"}) {
        const std::string path = root_.path("share/man/man1/") + page;
        // -l formats the file at this path instead of searching the system's pages. The width,
        // pager and locale are fixed so that the output does not vary with the user's settings.
        Result r = run(work_, "MANWIDTH=80 MANPAGER=cat LC_ALL=C.UTF-8 man --warnings -l " +
                                  shell_quoted(path));
        EXPECT_EQ(r.status, 0) << page << ": " << r.err;
        // roff warnings need not change man's exit status, so standard error has to be empty too.
        EXPECT_EQ(r.err, "") << page << ": roff warnings";
        for (const char* section : {"NAME", "SYNOPSIS", "OPTIONS", "EXIT STATUS"}) {
            // The newlines on both sides ask for a heading alone on its line and not indented; the
            // same word in running text does not count.
            EXPECT_NE(r.out.find(std::string("\n") + section + "\n"), std::string::npos)
                << page << " has no " << section;
        }
    }
}

#ifdef ZOETIX_HAVE_SDL
TEST_F(Install, TheDesktopEntryOpensFlicFilesInTheWindowAndIsValid) {
    ASSERT_EQ(cmake_install(root_.path()).status, 0);
    const std::string entry = root_.path("share/applications/zoetix.desktop");
    const std::string text = text_of(entry);
    // Each entry is matched as a whole line, so a longer Exec line or a second MIME type would
    // fail.
    for (const char* line : {"\nExec=zoetix --display=sdl --play %F\n",
                             "\nMimeType=video/x-flic;\n", "\nType=Application\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    }
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0) {
        GTEST_SKIP()
            << "desktop-file-validate is not installed (Debian package desktop-file-utils)";
    }
    Result r = run(work_, "desktop-file-validate " + shell_quoted(entry));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The validator can print hints or warnings and still exit with 0; those fail the test as
    // well.
    EXPECT_EQ(r.out + r.err, "");
}
#endif

TEST_F(Install, DestdirGoesBeforeEveryInstalledPath) {
    const std::string stage = root_.path("stage");
    // The prefix is /usr, yet the files land under the stage: bin/zoetix becomes
    // stage/usr/bin/zoetix, listed as "usr/bin/zoetix".
    Result r = cmake_install("/usr", stage);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::set<std::string> expected;
    for (const auto& f : kInstalled) expected.insert("usr/" + f);
    EXPECT_EQ(files_under(stage), expected);
}

TEST_F(Install, MakeInstallTakesPrefixAndDestdir) {
    if (std::system("command -v make >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "make is not installed (Debian package make)";
    }
    const std::string stage = root_.path("stage");
    // -o build: the build directory is taken as it is; building it from inside a test run
    // would rebuild what the other tests are running, and a time-out would cut a compile short.
    Result r = run(work_, "make -s -o build -C " + shell_quoted(ZOETIX_SOURCE_DIR) +
                              " install BUILD=" + shell_quoted(ZOETIX_BINARY_DIR) +
                              " PREFIX=/opt/zoetix DESTDIR=" + shell_quoted(stage));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::set<std::string> expected;
    // The prefix without its leading slash, as files_under gives paths relative to the stage. The
    // same kInstalled serves here, so both ways of installing must put down the same files.
    for (const auto& f : kInstalled) expected.insert("opt/zoetix/" + f);
    EXPECT_EQ(files_under(stage), expected);
}

}  // namespace
}  // namespace zoetix::testing
