#pragma once
// The frames as a video through libavformat and libavcodec, the container and codec chosen by
// the name's extension, each in its lossless form in RGB: .mkv FFV1, .mp4 H.264 (libx264's
// RGB encoder at qp 0), .webm VP9 (libvpx, lossless). Each frame is stamped with the file's
// own time in a time base that holds it exactly (1/70 s for FLI, 1/1000 s for FLC, 1/7000 s
// for an FLC of speed 0, whose frames last 1/70 s); the container keeps it in its own.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "frame_export.h"
#include "output.h"
#include "place.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVStream;
struct AVFrame;
struct AVPacket;

namespace flicdump {

class VideoExport final : public FrameSink {
  public:
    // Why `path` cannot name a video (no extension this export knows), or "".
    static std::string unknown_container(const std::string& path);

    // For the file at `path`, made with the first frame; never onto `input`.
    VideoExport(const std::string& path, const flic::Header& header, const FileId& input);
    ~VideoExport() override;
    VideoExport(const VideoExport&) = delete;
    VideoExport& operator=(const VideoExport&) = delete;

    std::vector<Place> places() const override { return {Place::of(path_)}; }
    bool begin(flic::Source& source, const flic::Header* header) override;
    bool add(const ShownFrame& frame) override;
    bool finish() override;
    const std::string& failure() const override { return failure_; }

  private:
    static int write_bytes(void* opaque, std::uint8_t* bytes, int size);
    static std::int64_t seek_to(void* opaque, std::int64_t offset, int whence);
    bool start();
    bool put(const ShownFrame& frame);
    bool encode(AVFrame* frame);  // nullptr: the encoder's last packets
    bool fail(const char* what, int error);
    bool fail_output();
    void close();

    std::string path_;
    Output out_;
    flic::Header header_;
    std::int64_t position_ = 0;  // where the output stands
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVStream* stream_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    bool started_ = false;
    bool durations_of_32_bits_ = false;  // the container's frames last at most 2^31 - 1 units
    std::int64_t elapsed_ = 0;           // the file's time so far, in the time base
    std::map<std::int64_t, std::int64_t> durations_;  // by time stamp, until their packets come
    std::string failure_;
};

}  // namespace flicdump
