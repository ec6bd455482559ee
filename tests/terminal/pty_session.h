#pragma once
// Runs a program on the slave side of a pseudo-terminal, as a job of a small shell: the
// program is the terminal's foreground process group and may be stopped and continued, and
// the shell reports when it stops and how it ends. The test holds the master side, with a
// FakeTerminal that shows what the program writes and answers its queries.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fake_terminal.h"

namespace term_test {

struct SessionOptions {
    int cols = 80, rows = 25;
    int pixel_width = 0, pixel_height = 0;   // what TIOCGWINSZ reports
    std::map<std::string, std::string> env;  // set for the program (empty value: unset)
    std::string locale = "C.UTF-8";          // LC_ALL for the program
    bool report_argument = true;             // the report descriptor's number as the last argument
    bool ignore_hangup = false;              // started with SIGHUP ignored, as nohup starts it
    std::vector<int> ignored_signals;        // more signals the program starts with ignored
    bool stderr_on_terminal = false;         // standard error is the terminal too
    TerminalAnswers answers;                 // what the terminal answers to the program's queries
};

class PtySession {
  public:
    // args[0] is the program's path.
    PtySession(std::vector<std::string> args, const SessionOptions& options);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    FakeTerminal& term() { return term_; }
    pid_t pid() const { return pid_; }
    // The settings of the terminal as they stand now.
    termios settings() const;
    termios settings_at_start() const { return original_; }

    // Sends all of bytes, showing the output meanwhile when the program's input is full;
    // false when the program has not taken them all by the time-out.
    bool send(const std::string& bytes, std::chrono::milliseconds timeout = kTimeout);
    // How many bytes sent have not been read by the program yet.
    std::size_t unread_input() const;
    void resize(int cols, int rows, int pixel_width = 0, int pixel_height = 0);
    // Closes the terminal's side, as a terminal window closed does: the program's terminal
    // hangs up. The session still tells how the program ends.
    void hang_up();
    // From now on the terminal takes at most this many bytes a second of what the program
    // writes, as a slow terminal or line does (0: as fast as they come).
    void set_read_rate(std::size_t bytes_per_second);
    // Bytes the program has written that the terminal has not read yet.
    std::size_t unread() const;
    // Writes the byte into what the terminal has yet to read, one at a time until no more is
    // taken, as a writer of single bytes fills it to its last byte; returns how many went in.
    // (The kernel may refuse a large write where a few bytes still fit.)
    std::size_t fill_output(char byte);
    // Makes the program's reads and writes on the terminal non-blocking, as another program
    // sharing the terminal may (the flag belongs to the open terminal, not to one process).
    void set_non_blocking();

    // Each waits (showing the output meanwhile) until its event, or the time-out.
    std::optional<std::string> report_line(std::chrono::milliseconds timeout = kTimeout);
    bool show_until(const std::function<bool()>& done,
                    std::chrono::milliseconds timeout = kTimeout);
    bool wait_stopped(std::chrono::milliseconds timeout = kTimeout);
    // The exit status (128 + signal for a signal), or nullopt on time-out.
    std::optional<int> wait_exit(std::chrono::milliseconds timeout = kTimeout);
    // The signal that ended the program, once it has ended; 0 when it exited.
    int end_signal() const { return end_signal_; }
    // Everything the program wrote so far.
    const std::string& output() const { return output_; }

    static constexpr std::chrono::milliseconds kTimeout{10000};

  private:
    // Reads what is there (waiting at most ms); false when nothing at all came.
    bool pump(int ms);
    // How many bytes of the program's output may be read now.
    std::size_t readable_now();

    FakeTerminal term_;
    int master_ = -1, slave_ = -1, report_ = -1, status_ = -1;
    pid_t shell_ = -1, pid_ = -1;
    termios original_{};
    std::string output_, report_buf_, status_buf_;
    std::vector<std::string> status_lines_;
    std::optional<int> exit_status_;
    int end_signal_ = 0;
    std::size_t read_rate_ = 0;
    double read_credit_ = 0;  // bytes that may be read now
    std::chrono::steady_clock::time_point credit_time_;
};

bool same_settings(const termios& a, const termios& b);

}  // namespace term_test
