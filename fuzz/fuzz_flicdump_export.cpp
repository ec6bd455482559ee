// libFuzzer target: random FLICs from our writer, perhaps cut short or with a byte changed,
// through flicdump's whole pass into the records, a GIF (as browsers play it or every frame),
// PNGs and, one input in four, a lossless video (now and then H.264 or VP9 rather than FFV1);
// each export read back (giflib, libpng, libavformat) and compared with the records, and the
// --info listing, alone or in the pass on standard output. Now and then an output is also
// asked for where flicdump must refuse it: onto the file being read, at a place another
// output has, or onto a full device; or every file is held to a small size, so that outputs
// fail part way. An export that differs from the records, that claims frames it does not
// hold, a refusal that writes anything, or a failed output that leaves a file, traps.

#include <fcntl.h>
#include <gif_lib.h>
#include <png.h>
#include <stdio_ext.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "flic/decoder.h"
#include "flic/source.h"
#include "flicdump/dump.h"
#include "flicdump/gif_export.h"
#include "flicdump/output.h"
#include "flicdump/pass.h"
#include "flicdump/png_export.h"
#include "flicdump/rgb_palette.h"
#include "flicdump/video_export.h"
#include "flicwriter/animation.h"
#include "flicwriter/file.h"
#include "fuzz_checks.h"

namespace {

namespace fs = std::filesystem;
using Picture = std::vector<std::uint8_t>;  // R, G, B of each pixel

using fuzzing::Bytes;
using fuzzing::check;

flicwriter::File make_file(Bytes& in) {
    const int width = 1 + in.next() % 23, height = 1 + in.next() % 13;
    const int count = 1 + in.next() % 6;
    const std::uint8_t form = in.next();
    const bool fli = form & 1;
    flicwriter::Mix mix;
    mix.type = fli ? flicwriter::kFli : flicwriter::kFlc;
    const flicwriter::Changes changes[] = {
        flicwriter::Changes::byte_run, flicwriter::Changes::fli_copy,
        fli ? flicwriter::Changes::delta_fli : flicwriter::Changes::delta_flc};
    mix.changes = changes[(form >> 1) % 3];
    mix.palette_chunk = form & 8 ? flicwriter::kColor64 : flicwriter::kColor256;
    mix.ring = form & 16;
    const std::uint32_t speed = form & 32 ? 0 : in.next() % 40;
    const int colours = 1 + in.next();
    std::vector<flicwriter::Picture> pictures;
    flicwriter::Image image(width, height);
    flicwriter::Palette palette{};
    for (auto& v : palette) v = in.next() & 63;
    for (int f = 0; f < count; ++f) {
        // A few pixels changed, or a whole new picture, and some colours.
        const int changed = in.next() % 8 == 0 ? width * height : in.next() % 6;
        for (int i = 0; i < changed; ++i) {
            const std::size_t at = (std::size_t(in.next()) << 8 | in.next()) % image.pixels.size();
            image.pixels[at] = static_cast<std::uint8_t>(in.next() % colours);
        }
        for (int i = in.next() % 4; i > 0; --i) palette[in.next() % 768 * 3 % 768] = in.next() & 63;
        const std::uint16_t delay = fli || in.next() % 4 ? 0 : in.next();
        pictures.push_back({image, palette, delay});
    }
    return flicwriter::make_animation(pictures, mix, speed);
}

// The records' pictures in colours.
std::vector<Picture> pictures_of(const std::vector<std::uint8_t>& records, std::size_t area) {
    std::vector<Picture> out;
    for (std::size_t at = 0; at + 768 + area <= records.size(); at += 768 + area) {
        Picture& p = out.emplace_back(3 * area);
        for (std::size_t i = 0; i < area; ++i) {
            const std::uint8_t* c = &records[at + 3 * records[at + 768 + i]];
            std::copy_n(c, 3, &p[3 * i]);
        }
    }
    return out;
}

// Each image of the GIF drawn over the one before, as a viewer draws it. Every picture shown
// must be a record, in play order, starting with frame 1 (timed as browsers play it, the
// last pictures of the file may come too fast to be shown). Read record by record, each
// image let go once drawn: giflib keeps a descriptor of every image it has read and grows
// that array by one for each, so that a file of tens of thousands of images took half a
// minute to read whole (a damaged speed of 39 days a frame, each delay held by images of
// 655 s, the most one can hold).
void check_gif(const std::string& path, const std::vector<Picture>& records, int width,
               int height) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    check(gif != nullptr);
    check(gif->SWidth == width && gif->SHeight == height);
    Picture canvas(std::size_t(3) * width * height, 0);
    std::vector<GifPixelType> raster;
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    std::size_t record = 0;
    int images = 0;
    for (GifRecordType type = UNDEFINED_RECORD_TYPE; type != TERMINATE_RECORD_TYPE;) {
        check(DGifGetRecordType(gif, &type) == GIF_OK);
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            check(DGifGetExtension(gif, &code, &block) == GIF_OK);
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
                check(DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK);
            }
            while (block != nullptr) check(DGifGetExtensionNext(gif, &block) == GIF_OK);
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        check(DGifGetImageDesc(gif) == GIF_OK);
        const GifImageDesc& d = gif->Image;
        const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
        check(map != nullptr);
        check(d.Left + d.Width <= width && d.Top + d.Height <= height);
        raster.resize(std::size_t(d.Width) * d.Height);
        if (!raster.empty()) check(DGifGetLine(gif, raster.data(), int(raster.size())) == GIF_OK);
        for (int y = 0; y < d.Height; ++y) {
            // Rows in the order an interlaced image sends them: every 8th from 0, every 8th
            // from 4, every 4th from 2, every 2nd from 1.
            int row = y;
            if (d.Interlace) {
                const int h = d.Height, a = (h + 7) / 8, b = (h + 3) / 8, c = (h + 1) / 4;
                row = y < a           ? 8 * y
                      : y < a + b     ? 8 * (y - a) + 4
                      : y < a + b + c ? 4 * (y - a - b) + 2
                                      : 2 * (y - a - b - c) + 1;
            }
            for (int x = 0; x < d.Width; ++x) {
                const int index = raster[std::size_t(y) * d.Width + x];
                if (index == control.TransparentColor) continue;
                check(index < map->ColorCount);
                std::uint8_t* c = &canvas[3 * (std::size_t(d.Top + row) * width + d.Left + x)];
                c[0] = map->Colors[index].Red;
                c[1] = map->Colors[index].Green;
                c[2] = map->Colors[index].Blue;
            }
        }
        while (record < records.size() && records[record] != canvas) ++record;
        check(record < records.size());
        check(images > 0 || record == 0);
        ++images;
        control = GraphicsControlBlock{};
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifFreeSavedImages(gif);
        gif->ImageCount = 0;
    }
    check(images >= 1);
    DGifCloseFile(gif, &error);
}

void check_pngs(const flicdump::PngExport& png, const std::vector<Picture>& records) {
    for (std::size_t n = 1; n <= records.size(); ++n) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        check(png_image_begin_read_from_file(&image, png.path(int(n)).c_str()) != 0);
        image.format = PNG_FORMAT_RGB;
        Picture got(PNG_IMAGE_SIZE(image));
        check(png_image_finish_read(&image, nullptr, got.data(), 0, nullptr) != 0);
        check(got == records[n - 1]);
    }
}

// A video form flicdump makes: the file's extension and the demuxer that reads it, named so
// that libavformat does not probe every demuxer it has for the form (near a third of the
// reading).
struct VideoForm {
    const char* extension;
    const char* demuxer;
};
constexpr VideoForm kMatroska{".mkv", "matroska"}, kMp4{".mp4", "mp4"}, kWebm{".webm", "webm"};

// Each form is lossless in RGB, so every pixel of every frame must be the record's. Each
// frame's time stamp must be the file's time at that frame, `times` (in `base`, a unit that
// holds it exactly), as the container's own time base rounds it.
void check_video(const std::string& path, const VideoForm& form,
                 const std::vector<Picture>& records, const std::vector<std::int64_t>& times,
                 AVRational base) {
    const AVInputFormat* const demuxer = av_find_input_format(form.demuxer);
    check(demuxer != nullptr);
    AVFormatContext* format = nullptr;
    check(avformat_open_input(&format, path.c_str(), demuxer, nullptr) == 0);
    check(avformat_find_stream_info(format, nullptr) >= 0);
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    check(stream >= 0);
    const AVRational container = format->streams[stream]->time_base;
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    check(avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar) >= 0);
    decoder->pkt_timebase = container;
    check(avcodec_open2(decoder, codec, nullptr) == 0);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::size_t n = 0;
    const auto drain = [&] {
        while (avcodec_receive_frame(decoder, frame) == 0) {
            check(n < records.size());
            check(frame->best_effort_timestamp == av_rescale_q(times[n], base, container));
            const Picture& want = records[n++];
            // Packed B, G, R, 0 (FFV1) or planes of G, B, R (H.264 and VP9 in RGB).
            const bool packed = frame->format == AV_PIX_FMT_BGR0;
            check(packed || frame->format == AV_PIX_FMT_GBRP);
            for (int y = 0; y < frame->height; ++y) {
                for (int x = 0; x < frame->width; ++x) {
                    const std::uint8_t* c = &want[3 * (std::size_t(y) * frame->width + x)];
                    if (packed) {
                        const std::uint8_t* p = frame->data[0] + y * frame->linesize[0] + 4 * x;
                        check(p[2] == c[0] && p[1] == c[1] && p[0] == c[2]);
                    } else {
                        check(frame->data[2][y * frame->linesize[2] + x] == c[0] &&
                              frame->data[0][y * frame->linesize[0] + x] == c[1] &&
                              frame->data[1][y * frame->linesize[1] + x] == c[2]);
                    }
                }
            }
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream) {
            avcodec_send_packet(decoder, packet);
            drain();
        }
        av_packet_unref(packet);
    }
    avcodec_send_packet(decoder, nullptr);
    drain();
    check(n == records.size());
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
}

// The file decoded again on its own, from memory: the pictures of frames 1 to `count`, or to
// the first that cannot be decoded, and when each starts in `base`, a unit that holds every
// delay exactly. A delay of 0 (an FLC of speed 0) lasts one jiffy, as the players show it.
struct Decoded {
    std::vector<Picture> pictures;
    std::vector<std::int64_t> times;
    AVRational base{};
    std::int64_t longest = 0;  // the longest frame, in base
};

Decoded decode(const flicwriter::Bytes& file, const flic::Header& header, std::size_t count) {
    Decoded out;
    out.base = !header.is_flc()    ? AVRational{1, 70}
               : header.speed == 0 ? AVRational{1, 7000}
                                   : AVRational{1, 1000};
    const std::int64_t jiffy = out.base.den / 70;
    const std::int64_t per_unit = header.is_flc() && header.speed == 0 ? 7 : 1;
    flic::MemorySource source(file);
    flic::Decoder decoder;
    if (decoder.open(source) != flic::Error::ok) return out;
    const std::size_t area = std::size_t(header.width) * header.height;
    std::int64_t elapsed = 0;
    while (out.pictures.size() < count && decoder.next_frame() == flic::Error::ok) {
        const flicdump::RgbPalette palette = flicdump::widened(decoder.palette());
        Picture& p = out.pictures.emplace_back(3 * area);
        for (std::size_t i = 0; i < area; ++i)
            std::copy_n(&palette[3 * decoder.pixels()[i]], 3, &p[3 * i]);
        out.times.push_back(elapsed);
        const std::int64_t lasts = decoder.delay() == 0 ? jiffy : decoder.delay() * per_unit;
        out.longest = std::max(out.longest, lasts);
        elapsed += lasts;
    }
    return out;
}

std::vector<std::uint8_t> read_all(const std::string& path) {
    std::vector<std::uint8_t> out;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::uint8_t buffer[65536];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) {
            out.insert(out.end(), buffer, buffer + got);
        }
        std::fclose(f);
    }
    return out;
}

// The --info listing of the file: the header as the pass read it, then a line for each frame
// chunk in order. Its walk reads only the chunks' headers, so a frame the decoder decoded is
// listed: every frame when the pass was complete, at least the frames recorded when it was
// not. `complete`: the listing ended without an error.
void check_info(const std::string& text, const flic::Header& header, bool complete, int status,
                std::size_t recorded) {
    // A header that cannot be read lists nothing, and nothing is decoded either.
    if (text.empty()) {
        check(!complete && status != 0 && recorded == 0);
        return;
    }
    check(text.find("frames " + std::to_string(header.frames) + "\n") != std::string::npos);
    check(text.find("width " + std::to_string(header.width) + "\n") != std::string::npos);
    std::size_t listed = 0;
    while (text.find("\nframe " + std::to_string(listed + 1) + " offset ") != std::string::npos) {
        ++listed;
    }
    const bool ended = text.find("\nring offset ") != std::string::npos ||
                       text.find("\nno ring frame\n") != std::string::npos;
    // A complete pass needs no ring frame: the listing of a damaged one ends in an error,
    // before its line when the ring's own header is damaged.
    if (status == 0) check(listed == header.frames);
    if (complete && header.frames > 0) check(listed == header.frames && ended);
    check(listed >= std::min<std::size_t>(recorded, header.frames));
}

// The listing printed on its own into `path`.
void check_info_alone(const flicwriter::Bytes& file, const flic::Header& header,
                      const std::string& path, const flicdump::FileId& input, int status,
                      std::size_t recorded) {
    flic::MemorySource source(file);
    flicdump::Output out(path, input);
    check(out.open());
    const flic::Error error = flicdump::print_info(source, out);
    check(out.finish());
    const std::vector<std::uint8_t> bytes = read_all(path);
    check_info(std::string(bytes.begin(), bytes.end()), header, error == flic::Error::ok, status,
               recorded);
}

// Standard output or standard error sent to `path` while it lives, flushed either side.
class Redirect {
  public:
    Redirect(int fd, const char* path) : fd_(fd) {
        std::fflush(fd == 1 ? stdout : stderr);
        saved_ = ::dup(fd);
        const int to = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
        check(saved_ >= 0 && to >= 0);
        ::dup2(to, fd);
        ::close(to);
    }
    ~Redirect() {
        // What could not be written stays unwritten, and the stream's error is not the next
        // listing's.
        std::FILE* stream = fd_ == 1 ? stdout : stderr;
        std::fflush(stream);
        __fpurge(stream);
        std::clearerr(stream);
        ::dup2(saved_, fd_);
        ::close(saved_);
    }
    Redirect(const Redirect&) = delete;
    Redirect& operator=(const Redirect&) = delete;

  private:
    int fd_;
    int saved_;
};

// After a pass whose outputs could not grow past a size: an output that failed part way left
// nothing (flicdump removes a file it made and could not finish), and each one left is whole,
// every picture the file's own, decoded again here since the records may be gone too.
void check_left(const flicwriter::Bytes& file, const flic::Header& header, int status,
                const std::string& records_path, const std::string& gif_path,
                const flicdump::PngExport& pngs, bool video, const std::string& video_path,
                const VideoForm& form, bool records_there_before) {
    const Decoded decoded = decode(file, header, header.frames);
    const std::vector<Picture>& frames = decoded.pictures;
    const std::size_t area = std::size_t(header.width) * header.height;
    bool whole = fs::exists(records_path);
    if (whole) {
        const std::vector<std::uint8_t> bytes = read_all(records_path);
        const std::size_t size = frames.size() * (768 + area);
        whole = bytes.size() == size && pictures_of(bytes, area) == frames;
        // A file that was there before is not flicdump's to remove: it is left as far as it
        // got (or as it was, where nothing could be decoded), and the pass fails.
        if (records_there_before) check(whole || status == 1);
        check(whole || records_there_before);
    }
    if (frames.empty() || area == 0) return;
    whole = whole && fs::exists(gif_path);
    if (fs::exists(gif_path)) check_gif(gif_path, frames, header.width, header.height);
    // PNGs 1 to the one that failed, each whole.
    std::size_t n = 0;
    while (n < frames.size() && fs::exists(pngs.path(int(n) + 1))) ++n;
    for (std::size_t after = n + 1; after <= frames.size(); ++after) {
        check(!fs::exists(pngs.path(int(after))));
    }
    check_pngs(pngs, std::vector<Picture>(frames.begin(), frames.begin() + long(n)));
    whole = whole && n == frames.size();
    if (video) {
        whole = whole && fs::exists(video_path);
        if (fs::exists(video_path)) {
            check_video(video_path, form, frames, decoded.times, decoded.base);
        }
    }
    // An output missing, or short of the file's frames, is a failure the pass reports.
    if (!whole || frames.size() < header.frames) check(status == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One directory for the whole run: under $TMPDIR where it is set (fuzz/run.sh gives each
    // run its own and removes it, since fork mode ends its jobs without letting them clean
    // up), else in memory where there is a place for it.
    struct Scratch {
        Scratch() {
            const char* tmp = std::getenv("TMPDIR");
            const fs::path base = tmp && *tmp              ? fs::path(tmp)
                                  : fs::exists("/dev/shm") ? "/dev/shm"
                                                           : fs::temp_directory_path();
            path = base / ("fuzz_flicdump_export." + std::to_string(::getpid()));
            fs::create_directories(path);
        }
        ~Scratch() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
        fs::path path;
    };
    static const Scratch scratch;
    const fs::path& dir = scratch.path;
    Bytes in{data, size};
    flicwriter::File made = make_file(in);
    // Which inputs also go to a video, and in which form, by a hash of the whole input rather
    // than by any one byte: the fuzzer keeps an input that reaches a new line through a video
    // and its mutations mostly keep any one byte, so that a byte's choice grew to half the
    // corpus making a video and one input in twenty a VP9 one. A hash gives each mutation its
    // choice afresh, and an input still replays the same.
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    // One in four, since opening the encoder and reading the video back took near a third of
    // an input's time, and a quarter of the inputs still run every line a Matroska export of
    // a sound or damaged file runs, many times over.
    const bool video = (hash >> 8) % 4 == 0;
    // H.264 two videos in 64 and VP9 one: on a replay of the corpus a video input took about
    // 2 ms more than one without a video as FFV1, 8 ms as H.264 and 27 ms as VP9 (opening
    // libx264 or libvpx and its threads).
    const VideoForm& form = hash % 64 == 1 || hash % 64 == 2 ? kMp4
                            : hash % 64 == 3                 ? kWebm
                                                             : kMatroska;
    // Damage: cut the file short, or change one byte.
    const std::uint8_t damage = in.next();
    // The next bit: the GIF timed as browsers play it, or every frame a GIF frame of its own.
    flicdump::GifOptions gif_options;
    gif_options.every_frame = (damage >> 4) & 1;
    const std::size_t damage_at = std::size_t(in.next()) << 8 | in.next();
    const std::uint8_t changed = damage % 4 == 2 ? in.next() : 0;
    // The bytes after those, zero in an input that ends before them: a postage stamp in frame 1,
    // the listing in the pass on standard output, and now and then an output place that must be
    // refused or a listing that cannot be written.
    const std::uint8_t more = in.next(), place = in.next();
    const unsigned limit = in.next16();
    const bool stamp = (more >> 6) & 1 && !made.frames.empty();
    // Files no larger than `largest` (never smaller than the input, which the fuzzer may need
    // to write should flicdump crash), so that outputs fail part way; the records' perhaps
    // there before.
    const bool limited = place % 16 == 5;
    // Spread over sizes from tens of bytes to 8 KiB, so that each kind of output meets it.
    const rlim_t largest = size + 1 + ((limit & 0x1FFF) >> ((limit >> 13) & 7));
    const bool records_there_before = limited && (place >> 4) & 1;
    const bool listing_in_pass = ((more >> 7) & 1 && !limited) || place % 16 == 3;
    if (stamp) {
        // The players show no postage stamp: it changes no picture, and the listing names it.
        flicwriter::Chunk pstamp{flicwriter::kPstamp, {}};
        for (int i = 0; i < 6; ++i) pstamp.data.push_back(in.next());
        auto& chunks = made.frames.front().chunks;
        chunks.insert(chunks.begin(), std::move(pstamp));
    }
    // A header that claims an image larger than any the players open.
    const bool huge = place % 16 == 9;
    if (huge) made.width = made.height = 65535;
    flicwriter::Bytes file = flicwriter::write_file(made);
    const std::size_t at = damage_at % file.size();
    if (damage % 4 == 1) file.resize(at);
    if (damage % 4 == 2) file[at] = changed;

    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    const std::string flic = (dir / "in.flc").string();
    check(flicwriter::save(file, flic.c_str()));
    const std::string records_path = (dir / "records").string();
    const std::string gif_path = (dir / "out.gif").string();
    const std::string video_path = (dir / ("out" + std::string(form.extension))).string();
    const std::string listing_path = (dir / "listing").string();
    const std::string messages_path = (dir / "messages").string();

    // Neither a directory, a FIFO nor a file that is not there is read: each is refused at
    // once, the FIFO without waiting for a writer.
    if (place % 16 == 4) {
        const std::string fifo = (dir / "fifo").string(), missing = (dir / "missing").string();
        check(::mkfifo(fifo.c_str(), 0600) == 0);
        flicdump::Pass of_fifo(fifo.c_str()), of_directory(dir.c_str()),
            of_nothing(missing.c_str());
        check(!of_fifo.opened() && of_fifo.reason() == "cannot open file: not a plain file");
        check(!of_directory.opened() && of_directory.reason() == "is a directory");
        check(!of_nothing.opened() &&
              of_nothing.reason() == "cannot open file: No such file or directory");
    }
    // Places already there: the PNGs' directory a plain file, or a directory with frame 2's
    // name taken by a directory; the GIF's name a link to a file not made yet; the records'
    // name a directory. Each must be left as it was, and the other outputs go on.
    const fs::path png_dir = dir / "png";
    const bool png_file = place % 16 == 6, png_blocked = place % 16 == 7;
    const bool gif_link = place % 16 == 8, records_directory = place % 16 == 10;
    const flicwriter::Bytes kept = {'k', 'e', 'p', 't'};
    if (png_file) check(flicwriter::save(kept, png_dir.c_str()));
    if (gif_link) fs::create_symlink("gif-made-through-a-link", gif_path);
    if (records_directory) fs::create_directory(records_path);
    if (records_there_before) check(flicwriter::save(kept, records_path.c_str()));

    flicdump::Pass pass(flic.c_str());
    check(pass.opened());
    const flic::Header header = pass.header();
    const flicdump::FileId input = pass.input();
    if (listing_in_pass) pass.add("--info", std::make_unique<flicdump::InfoListing>(flic, input));
    pass.add("OUT",
             std::make_unique<flicdump::RecordsOutput>(records_path, flicdump::Selection{}, input));
    pass.add("--gif", std::make_unique<flicdump::GifExport>(gif_path, header, input, gif_options));
    auto png = std::make_unique<flicdump::PngExport>((dir / "png").string(), header.frames, input);
    const flicdump::PngExport& pngs = *png;
    // Named as the export names frame 2: its digits grow with the frames the header counts.
    if (png_blocked) fs::create_directories(pngs.path(2));
    pass.add("--png", std::move(png));
    if (video) {
        pass.add("--video", std::make_unique<flicdump::VideoExport>(video_path, header, input));
    }
    // A link to the file being read is the file being read: refused, and the file untouched,
    // while the other outputs go on.
    const bool onto_input = place % 16 == 1;
    if (onto_input) {
        const fs::path link = dir / "link.flc";
        fs::create_symlink("in.flc", link);
        pass.add("OUT2", std::make_unique<flicdump::RecordsOutput>(link.string(),
                                                                   flicdump::Selection{}, input));
    }
    // A file that is there already, asked for twice under two spellings: nothing at all is
    // written, and it keeps what it held.
    const bool shared = place % 16 == 2;
    if (shared) {
        check(flicwriter::save(kept, records_path.c_str()));
        pass.add("OUT2", std::make_unique<flicdump::RecordsOutput>((dir / "." / "records").string(),
                                                                   flicdump::Selection{}, input));
    }
    // The listing onto a device that is always full fails, and so does the pass.
    const bool full = place % 16 == 3;
    int status = 0;
    {
        // flicdump's messages, expected on damage, go nowhere; the fuzzer's own still show.
        const Redirect quiet(2, huge ? messages_path.c_str() : "/dev/null");
        std::optional<Redirect> listing;
        if (listing_in_pass) listing.emplace(1, full ? "/dev/full" : listing_path.c_str());
        rlimit files{};
        check(::getrlimit(RLIMIT_FSIZE, &files) == 0);
        const rlimit unlimited = files;
        void (*on_too_large)(int) = SIG_DFL;
        if (limited) {
            // A write past the limit then fails with EFBIG rather than ending the process.
            on_too_large = std::signal(SIGXFSZ, SIG_IGN);
            files.rlim_cur = std::min(largest, files.rlim_max);
            check(::setrlimit(RLIMIT_FSIZE, &files) == 0);
        }
        status = pass.run();
        if (limited) {
            check(::setrlimit(RLIMIT_FSIZE, &unlimited) == 0);
            std::signal(SIGXFSZ, on_too_large);
        }
    }
    if (shared) {
        check(status == 2 && read_all(records_path) == kept);
        check(!fs::exists(gif_path) && !fs::exists(video_path) && !fs::exists(dir / "png"));
        return 0;
    }
    check(status == 0 || status == 1);
    // A header of that size fails the pass, unless the damage changed it.
    if (onto_input || full || records_directory || (huge && damage % 4 == 0)) check(status == 1);
    if (huge && damage % 4 == 0) {
        const std::vector<std::uint8_t> bytes = read_all(messages_path);
        const std::string text(bytes.begin(), bytes.end());
        check(text.find(flic + ": image too large (65535x65535)\n") != std::string::npos);
    }
    if (png_file) check(read_all(png_dir) == kept);
    if (png_blocked) check(fs::is_directory(pngs.path(2)) && fs::is_empty(pngs.path(2)));
    if (gif_link) check(fs::is_symlink(gif_path));
    if (records_directory) check(fs::is_directory(records_path) && fs::is_empty(records_path));
    if (onto_input) check(read_all(flic) == file);
    if (limited) {
        check_left(file, header, status, records_path, gif_path, pngs, video, video_path, form,
                   records_there_before);
        return 0;
    }

    const std::size_t area = std::size_t(header.width) * header.height;
    // Where the records could not be made, the pictures decoded again stand in for them.
    const std::vector<Picture> records = records_directory
                                             ? decode(file, header, header.frames).pictures
                                             : pictures_of(read_all(records_path), area);
    // Complete means every frame of the file.
    if (status == 0) check(header.frames > 0 && records.size() == header.frames);
    if (!listing_in_pass) {
        check_info_alone(file, header, (dir / "info").string(), input, status, records.size());
    } else if (!full) {
        const std::vector<std::uint8_t> bytes = read_all(listing_path);
        const std::string text(bytes.begin(), bytes.end());
        check_info(text, header, status == 0, status, records.size());
        // A sound file's stamp is named where frame 1 is listed.
        if (stamp && damage % 4 == 0 && header.frames > 0) {
            check(text.find("\nframe 1 offset ") != std::string::npos);
            const std::size_t line = text.find("\nframe 1 offset ");
            check(text.find(" 18:PSTAMP", line) < text.find('\n', line + 1));
        }
    }
    if (records.empty() || area == 0) {
        check(!fs::exists(gif_path) && !fs::exists(video_path) && !fs::exists(pngs.path(1)));
        if (!png_file && !png_blocked) check(!fs::exists(png_dir));
        return 0;
    }
    check_gif(gif_path, records, header.width, header.height);
    if (png_blocked) {
        // Frame 1, and none after the one that could not be written.
        check_pngs(pngs, {records.front()});
        if (records.size() > 1) check(status == 1);
        for (std::size_t n = 3; n <= records.size(); ++n) check(!fs::exists(pngs.path(int(n))));
    } else if (!png_file) {
        check_pngs(pngs, records);
    } else {
        check(status == 1);
    }
    if (video) {
        const Decoded decoded = decode(file, header, records.size());
        check(decoded.pictures.size() == records.size());
        // An .mp4 keeps a frame's duration in 32 bits of a time scale under 20,000 a second
        // (the muxer's, from the file's): a frame of a damaged speed of days may not fit, and
        // then the pass fails and leaves no video.
        const bool too_long_for_mp4 = decoded.longest * decoded.base.num >=
                                      (std::int64_t{1} << 31) / 20000 * decoded.base.den;
        // H.264 and VP9 take at most 16384 pixels a side: a larger picture is refused.
        const bool too_large = form.extension != kMatroska.extension &&
                               (header.width > 16384 || header.height > 16384);
        if (too_large) {
            check(status == 1 && !fs::exists(video_path));
        } else if (form.extension == kMp4.extension && too_long_for_mp4 &&
                   !fs::exists(video_path)) {
            check(status == 1);
        } else {
            check_video(video_path, form, records, decoded.times, decoded.base);
        }
    }
    return 0;
}
