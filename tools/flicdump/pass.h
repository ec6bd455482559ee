#pragma once
// One decoding pass through a FLIC file feeding a list of outputs. Before anything is
// written, every output's places are checked: none may be the file being read, and no two
// outputs may write to one place. Each output then takes every frame it asks for, up to a
// decoding error; one that fails leaves the others going; at the end each says whether it is
// complete, and every one that is not is named.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "flic/error.h"
#include "flic/header.h"
#include "frame_export.h"
#include "place.h"
#include "stdio_source.h"

namespace flicdump {

class Pass {
  public:
    // Opens `path` and reads its header; opened() tells whether the file could be opened.
    explicit Pass(const char* path);
    ~Pass();
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    bool opened() const { return file_ != nullptr; }
    // Why it could not be opened.
    const std::string& reason() const { return reason_; }
    // The file's header; all zero where it cannot be read.
    const flic::Header& header() const { return header_; }
    // The file being read, which no output may write.
    const FileId& input() const { return input_; }

    // `option`: how the output was asked for, for messages ("--gif", "OUT").
    void add(std::string option, std::unique_ptr<FrameSink> output);

    // The checks, the pass and the messages on standard error. The exit status: 0 when every
    // output is complete, 2 when two outputs share a place, else 1.
    int run();

  private:
    struct Entry {
        std::string option;
        std::unique_ptr<FrameSink> output;
        long wanted = 0;
        bool live = true;  // still taking frames
        bool failed = false;
    };
    void report(const std::string& message);
    bool shares_a_place(const std::vector<std::vector<Place>>& places);
    void decode();

    std::string path_;
    std::FILE* file_ = nullptr;
    std::string reason_;
    std::unique_ptr<StdioSource> source_;
    flic::Header header_{};
    FileId input_;
    std::vector<Entry> outputs_;
    std::vector<std::string> reported_;
    int status_ = 0;
};

}  // namespace flicdump
