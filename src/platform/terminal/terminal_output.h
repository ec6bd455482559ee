#pragma once
// The bytes on their way to the terminal. They are written as the terminal takes them,
// through a non-blocking description of the terminal of its own (the flag of the shared one
// belongs to everyone who has the terminal open), so that a slow terminal never holds the
// program up: what it has not taken yet waits here, and the program renders nothing new
// until it has. Bytes cut off by a suspension (the terminal given back and taken again
// meanwhile) are dropped, never written after the terminal was taken again.

#include <cstddef>
#include <string>

namespace platform {

class TerminalOutput {
  public:
    explicit TerminalOutput(int fd);
    ~TerminalOutput();
    TerminalOutput(const TerminalOutput&) = delete;
    TerminalOutput& operator=(const TerminalOutput&) = delete;

    // Queues bytes and writes what the terminal takes now.
    void send(const std::string& bytes);
    // Writes what the terminal takes now; true when nothing is left to write.
    bool flush_some();
    bool busy() const { return done_ < queue_.size(); }
    // What to poll for POLLOUT while busy.
    int fd() const { return own_fd_ >= 0 ? own_fd_ : fd_; }
    // Writes everything left, waiting for the terminal; gives up when it is gone.
    void drain();
    // Forgets what is left (the screen is drawn again anyway).
    void drop();
    // Forgets what is left and what the kernel holds that the terminal has not read yet (a
    // picture made useless), and ends whatever sequence that cut short: the screen is to be
    // drawn again whole next.
    void abandon();

  private:
    int fd_;
    int own_fd_ = -1;
    std::string queue_;
    std::size_t done_ = 0;
    unsigned long takeovers_ = 0;  // the session's count when the queue was begun
};

}  // namespace platform
