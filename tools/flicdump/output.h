#pragma once
// An output stream whose writes are all checked: the first one that fails is kept with its
// reason, so that a dump cut short by a full disk is reported, never taken for a good one.

#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>

namespace flicdump {

class Output {
  public:
    // Creates (or truncates) the file at `path`; failed() tells whether that worked.
    static Output create(const std::string& path);
    // Standard output, left open by finish().
    static Output standard_output();

    Output(Output&& other) noexcept;
    Output& operator=(Output&&) = delete;
    Output(const Output&) = delete;
    ~Output();  // closes a file of ours that finish() has not closed

    // Each returns false, and writes nothing more, once any write to the stream has failed.
    bool write(const void* data, std::size_t size);
    bool print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Flushes the stream and closes it when it is a file of ours; false when this or any
    // earlier write failed.
    bool finish();

    bool failed() const { return error_ != 0; }
    // Why it failed: the errno of the first failure.
    int error() const { return error_; }
    // How messages name it: the path, or "standard output".
    const std::string& name() const { return name_; }

  private:
    Output(std::FILE* file, std::string name, bool owned)
        : file_(file), name_(std::move(name)), owned_(owned) {}
    bool fail();

    std::FILE* file_;
    std::string name_;
    bool owned_;
    int error_ = 0;
};

// "flicdump: NAME: reason" on standard error.
void report_failure(const Output& out);

}  // namespace flicdump
