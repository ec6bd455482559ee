// flicdump --video, read back with libavformat and libavcodec: every frame of each lossless
// form is flicdump's record of that frame, and every time stamp is the file's own time.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "flicdump_fixture.h"
#include "flicwriter/animation.h"
#include "flicwriter/encode.h"
#include "support.h"

#ifdef FLICDUMP_HAVE_VIDEO
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}
#endif

namespace flictest {
namespace {

#ifdef FLICDUMP_HAVE_VIDEO
using flicwriter::Changes;
using flicwriter::Mix;

struct Video {
    std::vector<std::vector<std::uint8_t>> pictures;  // R, G, B of each frame
    std::vector<std::int64_t> stamps;                 // in `base`
    std::int64_t num = 0, den = 1;                    // the stream's time base
    std::string error;
};

// The picture of a decoded frame as R, G, B, from the forms the three codecs decode to.
bool rgb_of(const AVFrame* f, std::vector<std::uint8_t>& out) {
    out.resize(std::size_t(3) * f->width * f->height);
    for (int y = 0; y < f->height; ++y) {
        for (int x = 0; x < f->width; ++x) {
            std::uint8_t* p = &out[3 * (std::size_t(y) * f->width + x)];
            switch (f->format) {
                case AV_PIX_FMT_GBRP:
                    p[0] = f->data[2][y * f->linesize[2] + x];
                    p[1] = f->data[0][y * f->linesize[0] + x];
                    p[2] = f->data[1][y * f->linesize[1] + x];
                    break;
                case AV_PIX_FMT_BGR0: {
                    const std::uint8_t* q = f->data[0] + y * f->linesize[0] + 4 * x;
                    p[0] = q[2], p[1] = q[1], p[2] = q[0];
                    break;
                }
                case AV_PIX_FMT_RGB24: {
                    const std::uint8_t* q = f->data[0] + y * f->linesize[0] + 3 * x;
                    p[0] = q[0], p[1] = q[1], p[2] = q[2];
                    break;
                }
                default:
                    return false;
            }
        }
    }
    return true;
}

Video read_video(const std::string& path) {
    Video v;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        v.error = "cannot open";
        return v;
    }
    avformat_find_stream_info(format, nullptr);
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    AVCodecContext* decoder = index >= 0 ? avcodec_alloc_context3(codec) : nullptr;
    if (decoder == nullptr ||
        avcodec_parameters_to_context(decoder, format->streams[index]->codecpar) < 0 ||
        avcodec_open2(decoder, codec, nullptr) < 0) {
        v.error = "no video stream to decode";
    } else {
        v.num = format->streams[index]->time_base.num;
        v.den = format->streams[index]->time_base.den;
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        const auto drain = [&] {
            while (avcodec_receive_frame(decoder, frame) == 0) {
                v.stamps.push_back(frame->best_effort_timestamp);
                v.pictures.emplace_back();
                if (!rgb_of(frame, v.pictures.back())) {
                    v.error = std::string("decoded as ") +
                              av_get_pix_fmt_name(static_cast<AVPixelFormat>(frame->format));
                }
            }
        };
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == index) {
                avcodec_send_packet(decoder, packet);
                drain();
            }
            av_packet_unref(packet);
        }
        avcodec_send_packet(decoder, nullptr);
        drain();
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return v;
}

// The R, G, B picture of each record.
std::vector<std::vector<std::uint8_t>> pictures_of(const std::vector<std::uint8_t>& records,
                                                   std::size_t area) {
    std::vector<std::vector<std::uint8_t>> out;
    for (std::size_t at = 0; at + 768 + area <= records.size(); at += 768 + area) {
        std::vector<std::uint8_t>& p = out.emplace_back();
        for (std::size_t i = 0; i < area; ++i) {
            const std::uint8_t* entry = &records[at + 3 * records[at + 768 + i]];
            p.insert(p.end(), entry, entry + 3);
        }
    }
    return out;
}

struct Case {
    std::string name;
    File file;
    int frames;  // that the video holds
    int status;
};

// Pictures that change each frame, in the last column too (the last-pixel word of odd-width
// SS2 lines), with a colour on screen changed every other frame and the whole palette in one.
std::vector<flicwriter::Picture> pictures(int width, int height, int count, int seed,
                                          std::uint16_t own_delay_every = 0) {
    std::vector<flicwriter::Picture> out;
    Image image = runs(width, height, seed, 5);
    Palette palette = ramp_palette(seed);
    for (int i = 0; i < count; ++i) {
        image = speckle(image, 1 + width * height / 30, seed + i);
        image.at(width - 1, i % height) = static_cast<std::uint8_t>(i + 1);
        if (i % 2 == 1) palette[3 * image.pixels[0] + 1] ^= 0x21;
        if (i == 3) palette = ramp_palette(seed + 7);
        const std::uint16_t own =
            own_delay_every != 0 && i % own_delay_every == 0 ? std::uint16_t(5 * i + 3) : 0;
        out.push_back({image, palette, own});
    }
    return out;
}

std::vector<Case> cases() {
    std::vector<Case> out;
    out.push_back({"fli_width_37_speed_3",
                   flicwriter::make_animation(
                       pictures(37, 9, 6, 1),
                       Mix{flicwriter::kFli, Changes::delta_fli, flicwriter::kColor64, true}, 3),
                   6, 0});
    out.push_back({"fli_speed_0",
                   flicwriter::make_animation(
                       pictures(8, 6, 4, 2),
                       Mix{flicwriter::kFli, Changes::byte_run, flicwriter::kColor64, false}, 0),
                   4, 0});
    out.push_back({"flc_width_21_own_delays",
                   flicwriter::make_animation(
                       pictures(21, 7, 7, 3, 2),
                       Mix{flicwriter::kFlc, Changes::delta_flc, flicwriter::kColor256, true}, 33),
                   7, 0});
    out.push_back({"flc_speed_0_width_3",
                   flicwriter::make_animation(
                       pictures(3, 4, 5, 4),
                       Mix{flicwriter::kFlc, Changes::delta_flc, flicwriter::kColor256, true}, 0),
                   5, 0});
    // FFV1 at its level 3 refuses an image too small to slice.
    out.push_back({"flc_1x2",
                   flicwriter::make_animation(
                       pictures(1, 2, 3, 6),
                       Mix{flicwriter::kFlc, Changes::byte_run, flicwriter::kColor256, false}, 0),
                   3, 0});
    File cut = flicwriter::make_animation(pictures(10, 6, 3, 5), Mix{}, 40);
    cut.frames_field = 5;  // frame 4 is the ring frame, and there is no frame 5
    cut.ring->chunks.clear();
    out.push_back({"damaged_after_frame_4", cut, 4, 1});
    return out;
}

// Each frame's start, in 1/70000 s, as the players time it: FLI speed in jiffies (1000), FLC
// a frame's own delay or else the speed in ms (70); 0 is one jiffy.
std::vector<std::int64_t> starts(const File& file, int frames) {
    std::vector<std::int64_t> out;
    std::int64_t at = 0;
    for (int i = 0; i < frames; ++i) {
        out.push_back(at);
        const flicwriter::Frame& frame = i < int(file.frames.size()) ? file.frames[i] : *file.ring;
        const bool flc = file.type == flicwriter::kFlc;
        const std::int64_t units = !flc               ? file.speed * 1000ll
                                   : frame.delay != 0 ? frame.delay * 70ll
                                                      : file.speed * 70ll;
        at += units == 0 ? 1000 : units;
    }
    return out;
}

using VideoExport = Flicdump;

TEST_F(VideoExport, EveryFrameAndTimeStampIsTheFilesInEachForm) {
    for (const Case& c : cases()) {
        const std::string file = put(c.file, c.name + ".flc");
        ASSERT_EQ(
            run("--frames " + std::to_string(c.frames) + " " + file + " " + path("recs")).status,
            0);
        const std::size_t area = std::size_t(c.file.width) * c.file.height;
        const auto want = pictures_of(bytes("recs"), area);
        const std::vector<std::int64_t> times = starts(c.file, c.frames);
        for (const char* extension : {".mkv", ".mp4", ".webm"}) {
            SCOPED_TRACE(c.name + extension);
            const std::string out = "v" + std::string(extension);
            const Result r = run("--video " + path(out) + " " + file);
            EXPECT_EQ(r.status, c.status) << r.err;
            const Video v = read_video((dir_ / out).string());
            ASSERT_EQ(v.error, "");
            ASSERT_EQ(v.pictures.size(), want.size());
            for (std::size_t i = 0; i < want.size(); ++i) {
                EXPECT_TRUE(v.pictures[i] == want[i]) << "frame " << i + 1;
            }
            // Matroska and WebM count time in milliseconds: a jiffy is rounded to the nearest.
            const bool exact = std::string(extension) == ".mp4" ||
                               (c.file.type == flicwriter::kFlc && c.file.speed != 0);
            for (std::size_t i = 0; i < times.size(); ++i) {
                // stamp x num / den s against times[i] / 70000 s, both x 70000 x den.
                const std::int64_t got = v.stamps[i] * v.num * 70000;
                const std::int64_t off = got - times[i] * v.den;
                if (exact) {
                    EXPECT_EQ(off, 0) << "frame " << i + 1 << ": " << v.stamps[i] << " x " << v.num
                                      << "/" << v.den;
                } else {
                    EXPECT_LE(std::abs(off), 35 * v.den) << "frame " << i + 1;
                }
            }
        }
    }
}

// The frames of a real FLI whose palette ffmpeg's own conversion gets wrong.
TEST_F(VideoExport, ASampleFileIsExact) {
    const fs::path sample = samples_dir() / "a.fli";
    if (!fs::exists(sample)) GTEST_SKIP() << "no sample files beside the repository";
    ASSERT_EQ(run(quoted(sample) + " " + path("recs")).status, 0);
    ASSERT_EQ(run("--video " + path("a.mkv") + " " + quoted(sample)).status, 0);
    const auto want = pictures_of(bytes("recs"), 320 * 200);
    const Video v = read_video((dir_ / "a.mkv").string());
    ASSERT_EQ(v.error, "");
    ASSERT_EQ(v.pictures.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_TRUE(v.pictures[i] == want[i]) << "frame " << i + 1;
    }
}

TEST_F(VideoExport, WhatCannotBeAVideoIsSaid) {
    const std::string file =
        put(flicwriter::make_animation(pictures(4, 4, 2, 6), Mix{}, 40), "a.flc");
    for (const std::string name : {"v.avi", "v", "-"}) {
        const Result r = run("--video " + (name == "-" ? name : path(name)) + " " + file);
        EXPECT_EQ(r.status, 2) << name;
        EXPECT_NE(r.err.find(".mkv (FFV1), .mp4 (H.264) or .webm (VP9)"), std::string::npos)
            << r.err;
    }
    EXPECT_EQ(run("--video " + path("upper.MKV") + " " + file).status, 0);
    const Result same = run("--video " + path("v.mkv") + " " + file + " " + path("v.mkv"));
    EXPECT_EQ(same.status, 2);
    fs::create_directories(dir_ / "v.mp4");
    const Result dir = run("--video " + path("v.mp4") + " " + file);
    EXPECT_EQ(dir.status, 1);
    EXPECT_EQ(dir.err, "flicdump: " + (dir_ / "v.mp4").string() + ": Is a directory\n");
}
// An .mp4 keeps a frame's duration in 32 bits of its time scale, a day and a half at most
// there: a frame held longer (a damaged speed) is said to be too long for it, with the forms
// that hold it, and the file is removed. The others hold it.
TEST_F(VideoExport, AFrameLongerThanAnMp4HoldsIsSaid) {
    const std::string file =
        put(flicwriter::make_animation(
                pictures(4, 4, 2, 6),
                Mix{flicwriter::kFlc, Changes::delta_flc, flicwriter::kColor256, false}, 200000000),
            "long.flc");
    const Result mp4 = run("--video " + path("v.mp4") + " " + file);
    EXPECT_EQ(mp4.status, 1);
    EXPECT_NE(mp4.err.find((dir_ / "v.mp4").string() +
                           ": a frame lasts 200000 s, longer than an .mp4 holds one; a .mkv or "
                           ".webm holds it"),
              std::string::npos)
        << mp4.err;
    EXPECT_FALSE(fs::exists(dir_ / "v.mp4"));
    for (const char* name : {"v.mkv", "v.webm"}) {
        EXPECT_EQ(run("--video " + path(name) + " " + file).status, 0) << name;
        EXPECT_EQ(read_video((dir_ / name).string()).pictures.size(), 2u) << name;
    }
}

// H.264 and VP9 pictures are at most 16384 pixels a side: a larger one (a damaged header's
// width) is said to be too large for the form, with the form that holds it, and nothing is
// written; FFV1 holds it.
TEST_F(VideoExport, APictureLargerThanTheFormHoldsIsSaid) {
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{16385, 1}, Size{1, 16385}}) {
        const std::string file =
            put(flicwriter::make_animation(pictures(size.width, size.height, 2, 7), Mix{}, 40),
                "large.flc");
        const std::string shown = std::to_string(size.width) + "x" + std::to_string(size.height);
        for (const std::string form : {"an .mp4", "a .webm"}) {
            const std::string name = "v" + form.substr(form.find('.'));
            const Result r = run("--video " + path(name) + " " + file);
            EXPECT_EQ(r.status, 1) << name;
            EXPECT_EQ(r.err, "flicdump: " + (dir_ / name).string() + ": a picture of " + shown +
                                 " is larger than " + form +
                                 " holds (16384 pixels a side); a .mkv holds it\n")
                << name;
            EXPECT_FALSE(fs::exists(dir_ / name)) << name;
        }
        EXPECT_EQ(run("--video " + path("v.mkv") + " " + file).status, 0) << shown;
    }
    const std::string edge =
        put(flicwriter::make_animation(pictures(16384, 1, 2, 7), Mix{}, 40), "edge.flc");
    for (const char* name : {"v.mp4", "v.webm"}) {
        EXPECT_EQ(run("--video " + path(name) + " " + edge).status, 0) << name;
    }
}

#else
TEST(VideoExport, IsInThisBuild) {
    GTEST_SKIP() << "flicdump was built without libavformat: install libavformat-dev "
                    "libavcodec-dev libavutil-dev";
}
#endif

}  // namespace
}  // namespace flictest
