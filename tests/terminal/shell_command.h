#pragma once
// Shell commands for the tests that drive a real multiplexer from outside.

#include <stdio.h>

#include <string>

#include "shell_text.h"

namespace term_test {

// Runs a shell command; its standard output without the last newline.
inline std::string run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return out;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

using zoetix::testing::shell_quoted;

}  // namespace term_test
