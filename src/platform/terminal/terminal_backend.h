#pragma once
// The terminal backend: the machine shown in a real terminal (ANSI sequences, termios).

#include <memory>
#include <optional>
#include <string_view>

#include "platform/backend.h"

namespace platform {

// How mode 0x13 is shown. automatic: the best the terminal answers that it has (sixel, then
// the kitty graphics protocol), else colour half-block characters.
enum class GraphicsMethod { automatic, sixel, kitty, blocks };

struct TerminalOptions {
    GraphicsMethod graphics = GraphicsMethod::automatic;
    // How long the terminal has to answer the queries at the start (its answers end the
    // wait at once); one that has not answered by then counts as one that never does.
    int probe_timeout_ms = 200;
};

// "sixel", "kitty", "blocks" (and "auto"), as --graphics= takes them.
std::optional<GraphicsMethod> parse_graphics_method(std::string_view name);

// Both descriptors are terminals that can place the cursor (TERM is not "dumb"), which the
// backend needs.
bool terminal_available(int in_fd, int out_fd);

// Reads keys from in_fd and draws on out_fd (normally 0 and 1).
std::unique_ptr<Backend> make_terminal_backend(int in_fd, int out_fd,
                                               const TerminalOptions& options);

}  // namespace platform
