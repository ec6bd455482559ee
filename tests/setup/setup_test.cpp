// The set-up as the README gives it, on scratch build directories: a configure that failed
// or was made with other CMAKE_FLAGS never leaves a build directory the next make cannot use,
// parts whose libraries are missing are left out in one line each, the skipped tests are
// summed up with their reasons, without root or sudo the one apt-get line is printed, and a
// fuzz run of every target does not start when some of them cannot be built.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "shell_text.h"
#include "temp_dir.h"

namespace zoetix::testing {
namespace {

namespace fs = std::filesystem;

const std::string kSource = ZOETIX_SOURCE_DIR;

struct Result {
    int status = -1;
    std::string out;  // standard output and error together
};

Result run(const TempDir& dir, const std::string& command) {
    const std::string out = dir.path("output");
    const int raw = std::system((command + " >" + shell_quoted(out) + " 2>&1 </dev/null").c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text_of(out)};
}

// `make configure` of the repository's Makefile on a build directory of dir.
class Configure : public ::testing::Test {
  protected:
    Result configure(const std::string& flags) {
        return run(work_, "make -s -C " + shell_quoted(kSource) + " configure BUILD=" +
                              shell_quoted(build_) + " CMAKE_FLAGS=" + shell_quoted(flags));
    }
    std::string cache() const { return text_of(fs::path(build_) / "CMakeCache.txt"); }

    TempDir work_;
    const std::string build_ = work_.path("build");
};

TEST_F(Configure, AFailedConfigureIsRunAgainByTheNextMake) {
    Result failed = configure("-DCMAKE_CXX_COMPILER=/nonexistent/c++");
    ASSERT_NE(failed.status, 0) << failed.out;
    EXPECT_TRUE(fs::exists(fs::path(build_) / "CMakeCache.txt"));

    Result next = configure("");
    ASSERT_EQ(next.status, 0) << next.out;
    EXPECT_TRUE(fs::exists(fs::path(build_) / "Makefile"));
    EXPECT_EQ(cache().find("/nonexistent/c++"), std::string::npos);
}

// A flag given once and then left out takes its default again: the tests come back.
TEST_F(Configure, ChangedFlagsConfigureAfreshAndUnchangedOnesNotAtAll) {
    ASSERT_EQ(configure("-DZOETIX_TESTS=OFF").status, 0);
    EXPECT_NE(cache().find("ZOETIX_TESTS:BOOL=OFF"), std::string::npos);
    EXPECT_FALSE(fs::exists(fs::path(build_) / "CTestTestfile.cmake"));

    ASSERT_EQ(configure("").status, 0);
    EXPECT_NE(cache().find("ZOETIX_TESTS:BOOL=ON"), std::string::npos);
    EXPECT_TRUE(fs::exists(fs::path(build_) / "CTestTestfile.cmake"));

    const auto written = fs::last_write_time(fs::path(build_) / "CMakeCache.txt");
    Result again = configure("");
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(fs::last_write_time(fs::path(build_) / "CMakeCache.txt"), written);
}

// A build directory configured by hand (CI's sanitizer build) is taken as it is by a make
// without CMAKE_FLAGS, its own flags kept.
TEST_F(Configure, ABuildDirectoryConfiguredByHandIsTakenAsItIs) {
    ASSERT_EQ(run(work_, shell_quoted(ZOETIX_CMAKE_COMMAND) + " -S " + shell_quoted(kSource) +
                             " -B " + shell_quoted(build_) + " -DZOETIX_TESTS=OFF")
                  .status,
              0);
    Result r = configure("");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(cache().find("ZOETIX_TESTS:BOOL=OFF"), std::string::npos);
    // Flags given again are what it is configured with from then on.
    ASSERT_EQ(configure("-DZOETIX_BENCH=OFF").status, 0);
    EXPECT_NE(cache().find("ZOETIX_TESTS:BOOL=ON"), std::string::npos);
}

// As on a machine with only a compiler, CMake and make: the configure goes through, and each
// part is left out with one line naming its packages, kept for the summary of `make test`.
TEST_F(Configure, PartsWithoutTheirLibrariesAreLeftOutInOneLineEach) {
    Result r = configure(
        "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON "
        "-DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON");
    ASSERT_EQ(r.status, 0) << r.out;
    for (const char* line : {"zoetix: the tests left out: install libgtest-dev libgmock-dev "
                             "zlib1g-dev (or run make deps)\n",
                             "zoetix: the benchmarks left out: install libbenchmark-dev (or run "
                             "make deps)\n",
                             "zoetix: the window (--display=sdl) left out: install libsdl2-dev "
                             "(or run make deps)\n"}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    }
    EXPECT_EQ(text_of(fs::path(build_) / "zoetix-left-out"),
              "the window (--display=sdl): install libsdl2-dev\n"
              "the tests: install libgtest-dev libgmock-dev zlib1g-dev\n"
              "the benchmarks: install libbenchmark-dev\n");

    ASSERT_EQ(configure("").status, 0);
    EXPECT_FALSE(fs::exists(fs::path(build_) / "zoetix-left-out"));
}

// Without the X11 development files the xterm and kitty tests cannot be built; one test
// stands in for them and skips, naming the package, so that they are not missing unseen.
TEST_F(Configure, WithoutX11OneTestStandsInForTheEmulatorTests) {
    ASSERT_EQ(configure("-DCMAKE_DISABLE_FIND_PACKAGE_X11=ON").status, 0);
    const std::string terminal = text_of(fs::path(build_) / "tests/terminal/CTestTestfile.cmake");
    EXPECT_NE(terminal.find("terminal_no_x11_test"), std::string::npos) << terminal;
    EXPECT_EQ(terminal.find("terminal_xterm_test"), std::string::npos) << terminal;
}

// A ctest run of a small project whose tests print what GoogleTest prints when one skips.
TEST(SkippedTests, AreSummedUpUnderTheirReasons) {
    TempDir dir;
    dir.file("p/CMakeLists.txt", R"cmake(cmake_minimum_required(VERSION 3.25)
project(p NONE)
enable_testing()
function(skip name)
  string(REPLACE ";" "\n" lines "${ARGN}")
  file(WRITE ${CMAKE_BINARY_DIR}/${name}.out "${lines}\n[  SKIPPED ] ${name} (0 ms)\n")
  add_test(NAME ${name} COMMAND cat ${CMAKE_BINARY_DIR}/${name}.out)
  set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()
skip(Tmux.One "tmux_test.cpp:26: Skipped" "tmux is not installed (Debian: tmux)")
skip(Tmux.Two "tmux_test.cpp:26: Skipped" "tmux is not installed (Debian: tmux)")
skip(Kitty.Starts "kitty_test.cpp:9: Skipped" "kitty cannot start:" "no OpenGL")
skip(Quiet.One "quiet_test.cpp:3: Skipped")
add_test(NAME Passes COMMAND true)
)cmake");
    const std::string build = dir.path("b");
    ASSERT_EQ(run(dir, shell_quoted(ZOETIX_CMAKE_COMMAND) + " -S " + shell_quoted(dir.path("p")) +
                           " -B " + shell_quoted(build))
                  .status,
              0);
    ASSERT_EQ(run(dir, "ctest --test-dir " + shell_quoted(build) + " -j 4").status, 0);
    dir.file("b/zoetix-left-out", "the benchmarks: install libbenchmark-dev\n");

    Result r = run(dir, shell_quoted(kSource + "/setup/skipped-tests") + " " + shell_quoted(build));
    EXPECT_EQ(r.status, 0);
    // The reasons in the order of the log, which follows the order the tests ended in.
    for (const char* part :
         {"\n4 tests skipped:\n", "  tmux is not installed (Debian: tmux) (2):\n", "    Tmux.One\n",
          "    Tmux.Two\n", "  kitty cannot start: no OpenGL (1):\n    Kitty.Starts\n",
          "  (no reason given) (1):\n    Quiet.One\n",
          "\nLeft out of the build:\n  the benchmarks: install libbenchmark-dev\n"}) {
        EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
    }
    EXPECT_EQ(r.out.find("Passes"), std::string::npos) << r.out;
}

// fuzz/run.sh on a machine without libpng: the targets that need it are named with their
// packages and the run stops before it builds or runs anything, rather than ending with "no
// findings" for a run that left them out.
TEST(FuzzRun, TargetsThatCannotBeBuiltStopARunOfThemAllBeforeItStarts) {
    if (std::system("command -v clang++ >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "clang is not installed (Debian package clang)";
    }
    TempDir dir;
    const std::string build = dir.path("build-fuzz");
    // The cached switch stays for run.sh's own configure of the same directory.
    ASSERT_EQ(run(dir, "CC=clang CXX=clang++ " + shell_quoted(ZOETIX_CMAKE_COMMAND) + " -S " +
                           shell_quoted(kSource) + " -B " + shell_quoted(build) +
                           " -DZOETIX_FUZZ=ON -DZOETIX_TESTS=OFF -DZOETIX_BENCH=OFF "
                           "-DZOETIX_SDL=OFF -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON")
                  .status,
              0);

    Result r = run(
        dir, "BUILD=" + shell_quoted(build) + " " + shell_quoted(kSource + "/fuzz/run.sh") + " 1");
    EXPECT_EQ(r.status, 1) << r.out;
    for (const char* line :
         {"  fuzz_flicdump_export needs libgif-dev, libpng-dev and libavformat-dev\n",
          "  fuzz_flicmake_readers needs libgif-dev and libpng-dev\n"}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    }
    EXPECT_EQ(r.out.find("no findings"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(fs::path(build) / "fuzz/fuzz_flic_decode"));
}

// Not root and no sudo: nothing is installed, the one line to run is printed, status 3.
TEST(InstallPackages, WithoutRootOrSudoPrintsTheOneLine) {
    if (std::system("command -v setpriv >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "setpriv is not installed (Debian package util-linux)";
    }
    TempDir dir;
    dir.file("setup/install-packages", text_of(kSource + "/setup/install-packages"), 0755);
    dir.file("setup/debian-packages",
             "# a list\ndash  # installed\nzoetix-no-such-package-a\n\n"
             "zoetix-no-such-package-b\n");
    // A PATH with what the script needs and no sudo.
    dir.dir("bin");
    for (const char* tool : {"sh", "sed", "grep", "id", "dirname", "dpkg-query", "env"}) {
        run(dir,
            std::string("ln -s \"$(command -v ") + tool + ")\" " + shell_quoted(dir.path("bin")));
    }
    fs::permissions(dir.path(), fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);
    Result r = run(dir, "setpriv --reuid=65534 --regid=65534 --clear-groups env PATH=" +
                            shell_quoted(dir.path("bin")) + " sh " +
                            shell_quoted(dir.path("setup/install-packages")));
    EXPECT_EQ(r.status, 3) << r.out;
    EXPECT_NE(r.out.find("\napt-get install zoetix-no-such-package-a zoetix-no-such-package-b\n"),
              std::string::npos)
        << r.out;
}

}  // namespace
}  // namespace zoetix::testing
