/*
 * Encodes shown frames into a video file whose bytes pass from libavformat through write_bytes and
 * seek_to into out_. The extension of path_ picks a row of kForms, on which begin, start and put
 * depend. begin refuses what can be known beforehand, the first add runs start, each add sends a
 * picture through put and encode, and finish drains the encoder, writes the trailer and closes.
 * The first failure stays in failure_ and stops later adds, and finish then abandons the output.
 */
#include "video_export.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
}

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <strings.h>

namespace flicdump {

namespace {

// What each extension gives: the container, the encoder, the picture form it takes, and the
// options that make it lossless.
struct Form {
    const char* extension;
    const char* container;
    const char* encoder;
    AVPixelFormat pixels;
    const char* options[3][2];
    bool durations_of_32_bits;  // the container keeps each frame's duration in 32 bits
    int largest_side;           // of a picture the encoder takes; 0: no limit of its own
    const char* called;         // "an .mp4", as a message names the form
};

const Form kForms[] = {
    {".mkv", "matroska", "ffv1", AV_PIX_FMT_BGR0, {{nullptr, nullptr}}, false, 0, "a .mkv"},
    {".mp4",
     "mp4",
     "libx264rgb",
     AV_PIX_FMT_RGB24,
     {{"qp", "0"}, {nullptr, nullptr}},
     true,
     16384,
     "an .mp4"},
    {".webm",
     "webm",
     "libvpx-vp9",
     AV_PIX_FMT_GBRP,
     {{"lossless", "1"}, {"row-mt", "1"}, {nullptr, nullptr}},
     false,
     16384,
     "a .webm"},
};

// By the extension, in either case.
const Form* form_of(const std::string& path) {
    for (const Form& form : kForms) {
        const std::size_t n = std::strlen(form.extension);
        // The name must be longer than the extension, so a bare ".mkv" matches nothing, while
        // "clip.MP4" (8 characters against 4) matches .mp4.
        if (path.size() > n && strcasecmp(path.c_str() + path.size() - n, form.extension) == 0) {
            return &form;
        }
    }
    return nullptr;
}

std::string av_text(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

}  // namespace

std::string VideoExport::unknown_container(const std::string& path) {
    if (form_of(path) != nullptr) return "";
    return path + ": a video is named .mkv (FFV1), .mp4 (H.264) or .webm (VP9)";
}

VideoExport::VideoExport(const std::string& path, const flic::Header& header, const FileId& input)
    : path_(path), out_(path, input), header_(header) {}

VideoExport::~VideoExport() {
    close();
}

// May run twice, from finish and again from the destructor, because each pointer freed here is
// null afterwards.
void VideoExport::close() {
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    if (format_ != nullptr) {
        if (format_->pb != nullptr) {
            // libavformat may have replaced the buffer that start allocated, so the one to free is
            // the one the context holds now. With AVFMT_FLAG_CUSTOM_IO set, avformat_free_context
            // leaves pb to its owner, hence the freeing before it.
            av_freep(&format_->pb->buffer);
            avio_context_free(&format_->pb);
        }
        avformat_free_context(format_);
        format_ = nullptr;
    }
}

// Takes all the bytes or none: position_ moves only after a full write, and a failure reaches
// libavformat as a plain EIO. fail then prefers the words out_ has for it.
int VideoExport::write_bytes(void* opaque, std::uint8_t* bytes, int size) {
    auto* self = static_cast<VideoExport*>(opaque);
    if (!self->out_.write(bytes, static_cast<std::size_t>(size))) return AVERROR(EIO);
    self->position_ += size;
    return size;
}

// Muxers seek back to fill in sizes and indexes once they know them. A relative move is made
// absolute first: at position 1000 an offset of -20 seeks to 980. SEEK_END and AVSEEK_SIZE get -1,
// as only the current position is tracked, and a refused seek leaves position_ as it was.
std::int64_t VideoExport::seek_to(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<VideoExport*>(opaque);
    whence &= ~AVSEEK_FORCE;
    if (whence == SEEK_CUR) offset += self->position_;
    if ((whence != SEEK_SET && whence != SEEK_CUR) || !self->out_.seek(offset)) return -1;
    self->position_ = offset;
    return offset;
}

// Keeps the first failure, since later ones tend to follow from it. The result is always false, so
// that callers can return it directly.
bool VideoExport::fail(const char* what, int error) {
    if (failure_.empty()) {
        failure_ =
            out_.failed() ? out_.failure() : out_.name() + ": " + what + ": " + av_text(error);
    }
    return false;
}

bool VideoExport::fail_output() {
    if (failure_.empty()) failure_ = out_.failure();
    return false;
}

// Runs before anything is opened, so a refusal here costs no encoding. form_of's result is used
// unchecked, here and in start: the path must be one for which unknown_container gives "".
bool VideoExport::begin(flic::Source&, const flic::Header* header) {
    if (header == nullptr) return true;
    if (const std::string nothing = nothing_to_export(*header); !nothing.empty()) {
        failure_ = out_.name() + ": " + nothing;
        return false;
    }
    const Form* form = form_of(path_);
    if (avcodec_find_encoder_by_name(form->encoder) == nullptr) {
        failure_ = out_.name() + ": this build's libavcodec has no " + form->encoder + " encoder";
        return false;
    }
    // Said here: the encoders refuse it with words of their own and a generic error.
    const int side = form->largest_side;
    if (side != 0 && (header->width > side || header->height > side)) {
        failure_ = out_.name() + ": a picture of " + std::to_string(header->width) + "x" +
                   std::to_string(header->height) + " is larger than " + form->called + " holds (" +
                   std::to_string(side) + " pixels a side); a .mkv holds it";
        return false;
    }
    return true;
}

// The time base holds the file's every delay exactly: jiffies, milliseconds, or both.
bool VideoExport::start() {
    // Set before anything can fail, so that start is not tried twice and finish knows that the
    // output has to be finished.
    started_ = true;
    av_log_set_level(AV_LOG_ERROR);  // the encoders' chatter is not for flicdump's users
    const Form& form = *form_of(path_);
    durations_of_32_bits_ = form.durations_of_32_bits;
    if (!out_.open()) return fail_output();
    if (int e = avformat_alloc_output_context2(&format_, nullptr, form.container, path_.c_str());
        e < 0) {
        return fail("libavformat", e);
    }
    constexpr int kBuffer = 1 << 16;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBuffer));
    // The callbacks get this object's address, so it must stay where it is while the context
    // lives; copying is deleted.
    format_->pb = avio_alloc_context(buffer, kBuffer, 1, this, nullptr, write_bytes, seek_to);
    if (format_->pb == nullptr) {
        // The context owns the buffer only once it exists.
        av_free(buffer);
        return fail("libavformat", AVERROR(ENOMEM));
    }
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;

    const AVCodec* codec = avcodec_find_encoder_by_name(form.encoder);
    codec_ = avcodec_alloc_context3(codec);
    if (codec_ == nullptr) return fail(form.encoder, AVERROR(ENOMEM));
    codec_->width = header_.width;
    codec_->height = header_.height;
    codec_->pix_fmt = form.pixels;
    codec_->colorspace = AVCOL_SPC_RGB;
    codec_->time_base = !header_.is_flc()    ? AVRational{1, 70}
                        : header_.speed == 0 ? AVRational{1, 7000}
                                             : AVRational{1, 1000};
    codec_->max_b_frames = 0;  // time stamps in the order of the frames
    codec_->gop_size = 70;     // a key frame at least once a second or so, for seeking
    // Such containers keep the codec's setup data in their own header. The flag must be set before
    // avcodec_open2, which produces that data for avcodec_parameters_from_context to copy.
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    for (const auto& option : form.options) {
        if (option[0] != nullptr) av_dict_set(&options, option[0], option[1], 0);
    }
    const int opened = avcodec_open2(codec_, codec, &options);
    // avcodec_open2 leaves in the dictionary the options it did not use, so it is freed whether
    // opening worked or not.
    av_dict_free(&options);
    if (opened < 0) return fail(form.encoder, opened);

    stream_ = avformat_new_stream(format_, nullptr);
    if (stream_ == nullptr) return fail("libavformat", AVERROR(ENOMEM));
    stream_->time_base = codec_->time_base;
    if (int e = avcodec_parameters_from_context(stream_->codecpar, codec_); e < 0) {
        return fail("libavformat", e);
    }
    // The muxer may change the stream's time base here, which is why encode rescales each packet
    // instead of relying on the value set above.
    if (int e = avformat_write_header(format_, nullptr); e < 0) return fail("libavformat", e);

    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (frame_ == nullptr || packet_ == nullptr) return fail("libavcodec", AVERROR(ENOMEM));
    frame_->format = codec_->pix_fmt;
    frame_->width = codec_->width;
    frame_->height = codec_->height;
    if (int e = av_frame_get_buffer(frame_, 0); e < 0) return fail("libavcodec", e);
    return true;
}

// Sends one frame, then takes every packet that is ready, possibly none. EAGAIN means the encoder
// wants another frame, and EOF ends the draining that a null frame starts; both are success.
bool VideoExport::encode(AVFrame* frame) {
    if (int e = avcodec_send_frame(codec_, frame); e < 0) return fail(codec_->codec->name, e);
    for (;;) {
        const int got = avcodec_receive_packet(codec_, packet_);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
        if (got < 0) return fail(codec_->codec->name, got);
        // An encoder may leave the duration at 0; the one put noted under the same time stamp then
        // fills it in. Lookup and erasure come before the rescaling, because the map's keys are in
        // the codec's time base.
        if (packet_->duration == 0) {
            if (auto d = durations_.find(packet_->pts); d != durations_.end()) {
                packet_->duration = d->second;
            }
        }
        durations_.erase(packet_->pts);
        // In Matroska's milliseconds, for example, a stamp of 3 at 1/70 s becomes 43.
        av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
        // The muxer would refuse it with no word of why: a damaged speed of days.
        if (durations_of_32_bits_ && packet_->duration > INT32_MAX) {
            if (failure_.empty()) {
                const AVRational base = stream_->time_base;
                failure_ = out_.name() + ": a frame lasts " +
                           std::to_string(packet_->duration * base.num / base.den) +
                           " s, longer than an .mp4 holds one; a .mkv or .webm holds it";
            }
            return false;
        }
        packet_->stream_index = stream_->index;
        if (int e = av_interleaved_write_frame(format_, packet_); e < 0) {
            return fail("libavformat", e);
        }
    }
}

// The picture in colours, in the encoder's form: packed B, G, R, 0 or R, G, B, or planes of
// G, B and R.
bool VideoExport::put(const ShownFrame& shown) {
    // The encoder may still hold a reference to the last picture's buffer; this gives the frame
    // one of its own before the pixels are overwritten.
    if (int e = av_frame_make_writable(frame_); e < 0) return fail("libavcodec", e);
    const std::uint8_t* rgb = shown.palette.data();
    for (int y = 0; y < shown.height; ++y) {
        const std::uint8_t* row = shown.pixels + std::size_t(y) * shown.width;
        for (int x = 0; x < shown.width; ++x) {
            const std::uint8_t* c = rgb + 3 * row[x];
            switch (codec_->pix_fmt) {
                case AV_PIX_FMT_BGR0: {
                    // Rows are linesize bytes apart, which can be more than the width needs
                    // because of padding.
                    std::uint8_t* p = frame_->data[0] + y * frame_->linesize[0] + 4 * x;
                    p[0] = c[2], p[1] = c[1], p[2] = c[0], p[3] = 0;
                    break;
                }
                case AV_PIX_FMT_RGB24: {
                    std::uint8_t* p = frame_->data[0] + y * frame_->linesize[0] + 3 * x;
                    p[0] = c[0], p[1] = c[1], p[2] = c[2];
                    break;
                }
                default:
                    frame_->data[0][y * frame_->linesize[0] + x] = c[1];
                    frame_->data[1][y * frame_->linesize[1] + x] = c[2];
                    frame_->data[2][y * frame_->linesize[2] + x] = c[0];
                    break;
            }
        }
    }
    // A delay of 0 (speed 0) lasts one jiffy, as the players show it.
    const std::int64_t jiffy = header_.is_flc() ? 100 : 1;
    // At speed 0 a unit is 1/7000 s, so a delay of 20 ms becomes 140 units and a delay of 0
    // becomes 100, which is 1/70 s. Replacing 0 also keeps the time stamps rising, so no two
    // frames share a key in durations_.
    const std::int64_t per_unit = header_.is_flc() && header_.speed == 0 ? 7 : 1;
    const std::int64_t delay = shown.delay == 0 ? jiffy : shown.delay * per_unit;
    frame_->pts = elapsed_;
    durations_[elapsed_] = delay;
    elapsed_ += delay;
    return encode(frame_);
}

bool VideoExport::add(const ShownFrame& frame) {
    if (!failure_.empty()) return false;
    if (!started_ && !start()) return false;
    return put(frame);
}

// With no frame added and no failure, nothing was started and the result is true. Otherwise the
// order matters: the trailer follows the encoder's last packets, the flush hands out_ what the
// buffer still holds, and close frees that buffer before out_ is finished.
bool VideoExport::finish() {
    if (started_ && failure_.empty() && encode(nullptr)) {
        if (int e = av_write_trailer(format_); e < 0) fail("libavformat", e);
        avio_flush(format_->pb);
        // Write errors can stay in the context without any call returning them, so they are asked
        // for here.
        if (format_->pb->error < 0) fail("libavformat", format_->pb->error);
    }
    close();
    if (started_ && !out_.finish()) fail_output();
    if (!failure_.empty()) failure_ += out_.abandon();
    return failure_.empty();
}

}  // namespace flicdump
