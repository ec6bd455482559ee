#pragma once
// Checks that must run in a process of their own: as an unprivileged user (root ignores the
// permissions they are about), or under a time limit (a check that may hang if the code is
// wrong). The child's verdict comes back as its exit status.

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

namespace dosfs_test {

enum class Verdict { passed, failed, impossible, timed_out };

inline constexpr int kImpossible = 77;

// Runs check in a child process, as the user nobody (uid and gid 65534) when this process is
// root, and kills it after time_limit. impossible: root could not become nobody.
inline Verdict in_child(const std::function<bool()>& check, bool unprivileged,
                        std::chrono::seconds time_limit = std::chrono::seconds(20)) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return Verdict::impossible;
    if (pid == 0) {
        if (unprivileged && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(kImpossible);
        }
        bool ok = false;
        try {
            ok = check();
        } catch (...) {
        }
        std::fflush(nullptr);
        _exit(ok ? 0 : 1);
    }
    const auto deadline = std::chrono::steady_clock::now() + time_limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return Verdict::timed_out;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!WIFEXITED(status)) return Verdict::failed;
    if (WEXITSTATUS(status) == kImpossible) return Verdict::impossible;
    return WEXITSTATUS(status) == 0 ? Verdict::passed : Verdict::failed;
}

// For a check as nobody: the test skips with this when the child could not drop root.
inline constexpr const char* kCannotDropRoot =
    "cannot run as the user nobody (setuid to 65534 refused): permission checks skipped";

}  // namespace dosfs_test
