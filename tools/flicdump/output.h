#pragma once
// An output stream whose writes are all checked: the first one that fails is kept with its
// reason, so that a dump cut short by a full disk is reported, never taken for a good one.
// It is opened only when asked (so that an output with nothing to write leaves nothing), never
// onto the file being read, and one that fails can take back the file it made.

#include <cstddef>
#include <cstdio>
#include <string>

#include "place.h"

namespace flicdump {

class Output {
  public:
    // The file at `path`, or standard output for "-"; nothing is opened before open().
    // `input`: the file being read, which open() refuses.
    Output(std::string path, const FileId& input);
    Output(Output&& other) noexcept;
    Output& operator=(Output&&) = delete;
    Output(const Output&) = delete;
    ~Output();  // closes a file of ours that finish() has not closed

    // Opens standard output, or creates the file (an existing one is emptied, once it is known
    // not to be the file being read). False, with the reason kept, when that cannot be done.
    bool open();
    bool is_open() const { return file_ != nullptr; }

    // Each returns false, and writes nothing more, once any write to the stream has failed.
    bool write(const void* data, std::size_t size);
    bool print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Moves to `offset` from the start, for formats that go back to fill in a size.
    bool seek(long long offset);
    // Flushes the stream and closes it when it is a file of ours; false when this or any
    // earlier write failed.
    bool finish();

    // After a failure: closes the file, and removes it when this run created it. What became
    // of it, to follow the reason in a message ("" where nothing is left to say).
    std::string abandon();

    bool failed() const { return error_ != 0 || !reason_.empty(); }
    // Why it failed: the errno of the first failure (0 for a reason of flicdump's own).
    int error() const { return error_; }
    // How messages name it: the path, or "standard output".
    const std::string& name() const { return name_; }
    // "NAME: reason".
    std::string failure() const;

  private:
    bool fail();
    bool refuse(const char* reason);

    std::string path_;
    std::string name_;
    FileId input_;
    std::FILE* file_ = nullptr;
    bool owned_ = false;    // a file of ours, not standard output
    bool created_ = false;  // made by this run
    bool regular_ = false;
    FileId id_;
    int error_ = 0;
    std::string reason_;
};

}  // namespace flicdump
