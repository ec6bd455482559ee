/*
 * Tests write a file with put(), build arguments around the name it returns, and compare the exit
 * status and captured text from run(). Names from put() and path() are already quoted for the
 * shell, while bytes() and text() take them unquoted.
 */
#pragma once
// Runs flicdump as a command on files in a temporary directory.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "flicwriter/file.h"
#include "support.h"

namespace flictest {

namespace fs = std::filesystem;
using flicwriter::File;

// `s` must hold no single quote, which would end the quoting early.
inline std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

inline std::string text(const fs::path& path) {
    const auto bytes = read_file(path);
    return {bytes.begin(), bytes.end()};
}

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

class Flicdump : public testing::Test {
  protected:
    // Standard output goes to `stdout_path`, by default a file that r.out then holds.
    // `prefix` goes before the command (e.g. a time limit).
    Result run(const std::string& args, const std::string& stdout_path = "",
               const std::string& prefix = "") {
        // A given `stdout_path` goes in unquoted after ">", so passing ">'log'" makes ">>'log'",
        // which appends.
        const std::string command = prefix + quoted(FLICDUMP) + " " + args + " >" +
                                    (stdout_path.empty() ? quoted(dir_ / "stdout") : stdout_path) +
                                    " 2>" + quoted(dir_ / "stderr");
        const int raw = std::system(command.c_str());
        Result r;
        // WEXITSTATUS means something only after a normal exit; -1 matches no real exit status.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        if (stdout_path.empty()) r.out = text(dir_ / "stdout");
        r.err = text(dir_ / "stderr");
        return r;
    }
    // When time runs out, timeout itself exits with 124.
    Result run_waiting_at_most_10s(const std::string& args) { return run(args, "", "timeout 10 "); }
    std::string put(const File& file, const std::string& name) {
        const fs::path path = dir_ / name;
        // EXPECT, since ASSERT cannot be used in a function returning a value.
        EXPECT_TRUE(flicwriter::save(flicwriter::write_file(file), path.c_str()));
        return quoted(path.string());
    }
    std::string path(const std::string& name) { return quoted((dir_ / name).string()); }
    std::vector<std::uint8_t> bytes(const std::string& name) { return read_file(dir_ / name); }

    TempDir dir_;
};

}  // namespace flictest
