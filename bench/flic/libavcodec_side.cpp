/*
 * Feeds ready-made packets to libavcodec's FLIC decoder and counts the pictures that come back.
 * open() copies the frames into packets; decode() and decode_copy() then both go through
 * State::send(), which keeps one position in the play order, so a call to either moves the other
 * on. The play order is held by pointer and must outlive its use here, while the file's bytes are
 * copied and need not. Without ZOETIX_HAVE_LIBAVCODEC the class is built from stubs whose open()
 * fails.
 */
#include "libavcodec_side.h"

#include <cstring>

#ifdef ZOETIX_HAVE_LIBAVCODEC
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
}
#endif

namespace flicbench {

#ifdef ZOETIX_HAVE_LIBAVCODEC

struct LibavcodecSide::State {
    AVCodecContext* context = nullptr;
    AVFrame* frame = nullptr;
    std::vector<AVPacket*> packets;  // one per frame chunk, in file order
    const PlayOrder* order = nullptr;
    std::uint64_t next = 0;

    // Also cleans up after an open() that failed halfway: the free functions accept null pointers,
    // and avcodec_free_context frees the extradata too.
    ~State() {
        for (AVPacket*& packet : packets) av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&context);
    }

    // Returns how many pictures came back. It stops early when a send fails, by which time next
    // has already moved past that packet.
    std::uint64_t send(std::uint64_t count, bool keep) {
        std::uint64_t received = 0;
        for (std::uint64_t i = 0; i < count; ++i) {
            if (avcodec_send_packet(context, packets[order->at(next++)]) < 0) return received;
            // A receive that finds no picture unreferences the frame it was given, so the
            // picture to keep is taken with one receive.
            if (keep) {
                received += avcodec_receive_frame(context, frame) == 0;
                continue;
            }
            // Drains the decoder, since a picture left unread can make a later send fail with
            // EAGAIN.
            while (avcodec_receive_frame(context, frame) == 0) {
                ++received;
                av_frame_unref(frame);
            }
        }
        return received;
    }
};

LibavcodecSide::LibavcodecSide() = default;
LibavcodecSide::~LibavcodecSide() = default;

bool LibavcodecSide::available() {
    return true;
}

std::string LibavcodecSide::version() {
    // Major, minor and micro are packed into one number: 0x3C1F66 gives 60.31.102.
    const unsigned v = avcodec_version();
    return "libavcodec " + std::to_string(v >> 16) + "." + std::to_string((v >> 8) & 0xFF) + "." +
           std::to_string(v & 0xFF);
}

bool LibavcodecSide::open(std::span<const std::uint8_t> bytes, const PlayOrder& order,
                          std::string& error) {
    // A fresh State frees the previous file's packets and restarts the play order at 0. Decode
    // only after open() has returned true, as order is set last.
    state_ = std::make_unique<State>();
    State& s = *state_;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_FLIC);
    if (codec == nullptr) {
        error = "this libavcodec has no FLIC decoder";
        return false;
    }
    s.context = avcodec_alloc_context3(codec);
    s.frame = av_frame_alloc();
    if (s.context == nullptr || s.frame == nullptr) {
        error = "out of memory";
        return false;
    }
    s.context->width = order.header.width;
    s.context->height = order.header.height;
    s.context->thread_count = 1;
    constexpr std::size_t kHeader = 128;
    // Allocated with libavutil because the context frees it; av_mallocz also zeroes the padding
    // that decoders may read past the header.
    s.context->extradata =
        static_cast<std::uint8_t*>(av_mallocz(kHeader + AV_INPUT_BUFFER_PADDING_SIZE));
    if (s.context->extradata == nullptr) {
        error = "out of memory";
        return false;
    }
    std::memcpy(s.context->extradata, bytes.data(), kHeader);
    s.context->extradata_size = kHeader;
    if (avcodec_open2(s.context, codec, nullptr) < 0) {
        error = "avcodec_open2 failed";
        return false;
    }
    for (const FrameBytes& f : order.frames) {
        AVPacket* packet = av_packet_alloc();
        if (packet == nullptr || av_new_packet(packet, static_cast<int>(f.size)) < 0) {
            // This packet is not in the list yet, so the destructor would not free it.
            av_packet_free(&packet);
            error = "out of memory";
            return false;
        }
        std::memcpy(packet->data, bytes.data() + f.offset, f.size);
        s.packets.push_back(packet);
    }
    s.packets.front()->flags |= AV_PKT_FLAG_KEY;
    s.order = &order;
    return true;
}

std::uint64_t LibavcodecSide::decode(std::uint64_t count) {
    return state_->send(count, false);
}

bool LibavcodecSide::decode_copy(std::vector<std::uint8_t>& indices) {
    State& s = *state_;
    if (s.send(1, true) != 1) return false;
    const std::size_t width = s.order->header.width;
    const std::size_t height = s.order->header.height;
    indices.resize(width * height);
    for (std::size_t y = 0; y < height; ++y) {
        std::memcpy(indices.data() + y * width, s.frame->data[0] + y * s.frame->linesize[0], width);
    }
    av_frame_unref(s.frame);
    return true;
}

#else  // no libavcodec in this build

struct LibavcodecSide::State {};

LibavcodecSide::LibavcodecSide() = default;
LibavcodecSide::~LibavcodecSide() = default;

bool LibavcodecSide::available() {
    return false;
}

std::string LibavcodecSide::version() {
    return "";
}

bool LibavcodecSide::open(std::span<const std::uint8_t>, const PlayOrder&, std::string& error) {
    error = "built without libavcodec";
    return false;
}

std::uint64_t LibavcodecSide::decode(std::uint64_t) {
    return 0;
}

bool LibavcodecSide::decode_copy(std::vector<std::uint8_t>&) {
    return false;
}

#endif

}  // namespace flicbench
