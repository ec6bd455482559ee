#include "gif_export.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "changed_area.h"

namespace flicdump {

namespace {

// The most one frame's delay can hold, in 1/100 s.
constexpr std::uint64_t kMaxDelay = 0xFFFF;

// A colour table in giflib's form; owns it.
struct ColorMap {
    explicit ColorMap(const RgbPalette& palette) {
        std::array<GifColorType, 256> colors;
        for (int e = 0; e < 256; ++e) {
            colors[e] = {palette[3 * e], palette[3 * e + 1], palette[3 * e + 2]};
        }
        map = GifMakeMapObject(256, colors.data());
    }
    ~ColorMap() { GifFreeMapObject(map); }
    ColorMap(const ColorMap&) = delete;
    ColorMap& operator=(const ColorMap&) = delete;

    ColorMapObject* map;
};

// An index that no changed pixel of the rectangle uses, or NO_TRANSPARENT_COLOR.
int free_index(const FrameChange& change, const ShownFrame& frame, const Rect& area) {
    std::array<bool, 256> used{};
    for (int y = area.y; y < area.y + area.height; ++y) {
        const std::size_t row = std::size_t(y) * frame.width;
        for (int x = area.x; x < area.x + area.width; ++x) {
            if (change.changed(row + x)) used[frame.pixels[row + x]] = true;
        }
    }
    const auto unused = std::find(used.begin(), used.end(), false);
    return unused == used.end() ? NO_TRANSPARENT_COLOR : static_cast<int>(unused - used.begin());
}

// How many bytes giflib packs `pixels` (the rectangle's, row by row) into, at the export's code
// size (8 bits): a GIF of them written to nowhere and counted. SIZE_MAX when that fails.
std::size_t packed_size(std::vector<std::uint8_t>& pixels, const Rect& area) {
    std::size_t count = 0;
    const auto counter = [](GifFileType* gif, const GifByteType*, int length) {
        *static_cast<std::size_t*>(gif->UserData) += static_cast<std::size_t>(length);
        return length;
    };
    int error = 0;
    GifFileType* gif = EGifOpen(&count, counter, &error);
    if (gif == nullptr) return SIZE_MAX;
    const ColorMap map(RgbPalette{});
    bool ok = map.map != nullptr &&
              EGifPutScreenDesc(gif, area.width, area.height, 8, 0, map.map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, area.width, area.height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < area.height; ++y) {
        ok = EGifPutLine(gif, pixels.data() + std::size_t(y) * area.width, area.width) == GIF_OK;
    }
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    return ok ? count : SIZE_MAX;
}

// giflib 5.2 keeps a copy of each image's local colour table and neither frees it at the next
// image nor at the close: it is dropped before each image and at the end.
void drop_local_table(GifFileType* gif) {
    if (gif->Image.ColorMap != nullptr) {
        GifFreeMapObject(gif->Image.ColorMap);
        gif->Image.ColorMap = nullptr;
    }
}

int put_image_desc(GifFileType* gif, int x, int y, int width, int height,
                   const ColorMapObject* local) {
    drop_local_table(gif);
    return EGifPutImageDesc(gif, x, y, width, height, false, local);
}

}  // namespace

GifExport::GifExport(const std::string& path, const flic::Header& header, const FileId& input)
    : path_(path),
      out_(path, input),
      width_(header.width),
      height_(header.height),
      delays_(header.is_flc() ? GifDelays::Unit::millisecond : GifDelays::Unit::jiffy) {
    int error = 0;
    gif_ = EGifOpen(this, write_bytes, &error);
    if (gif_ == nullptr) fail_gif(error);
}

GifExport::~GifExport() {
    if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
}

int GifExport::write_bytes(GifFileType* gif, const std::uint8_t* bytes, int length) {
    auto* self = static_cast<GifExport*>(gif->UserData);
    return self->out_.write(bytes, static_cast<std::size_t>(length)) ? length : 0;
}

bool GifExport::fail() {
    if (failure_.empty()) failure_ = out_.failure();
    return false;
}

bool GifExport::fail_gif(int error) {
    // A write giflib reports as failed has its reason in the output.
    if (out_.failed()) return fail();
    if (failure_.empty()) failure_ = out_.name() + ": " + GifErrorString(error);
    return false;
}

// The screen, with the first frame's palette as the global colour table, and the loop.
bool GifExport::start(const RgbPalette& palette) {
    started_ = true;
    global_ = palette;
    previous_palette_ = palette;
    previous_.assign(std::size_t(width_) * height_, 0);
    const ColorMap global(palette);
    if (global.map == nullptr) return fail_gif(E_GIF_ERR_NOT_ENOUGH_MEM);
    EGifSetGifVersion(gif_, true);
    if (EGifPutScreenDesc(gif_, width_, height_, 8, 0, global.map) == GIF_ERROR) {
        return fail_gif(gif_->Error);
    }
    // NETSCAPE2.0, sub-block 1: the number of loops, 0 for ever.
    static const char kApplication[] = "NETSCAPE2.0";
    static const std::uint8_t kLoopForever[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 11, kApplication) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, sizeof kLoopForever, kLoopForever) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
        return fail_gif(gif_->Error);
    }
    return true;
}

bool GifExport::put_control(std::uint16_t delay, int transparent) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delay;
    control.TransparentColor = transparent;
    std::uint8_t bytes[4];
    const std::size_t size = EGifGCBToExtension(&control, bytes);
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(size), bytes) ==
        GIF_ERROR) {
        return fail_gif(gif_->Error);
    }
    return true;
}

// A frame that changes no pixel still takes its time: one transparent pixel, with the colour
// table of the frame it stands for, so that every frame of the GIF holds the file's palette.
bool GifExport::put_unchanged(std::uint64_t delay) {
    const bool local = previous_palette_ != global_;
    const ColorMap map(previous_palette_);
    if (local && map.map == nullptr) return fail_gif(E_GIF_ERR_NOT_ENOUGH_MEM);
    do {
        const std::uint64_t part = std::min(delay, kMaxDelay);
        delay -= part;
        std::uint8_t pixel = 0;
        if (!put_control(static_cast<std::uint16_t>(part), pixel)) return false;
        if (put_image_desc(gif_, 0, 0, 1, 1, local ? map.map : nullptr) == GIF_ERROR ||
            EGifPutLine(gif_, &pixel, 1) == GIF_ERROR) {
            return fail_gif(gif_->Error);
        }
    } while (delay > 0);
    return true;
}

bool GifExport::put_image(const ShownFrame& frame, std::uint64_t delay) {
    const FrameChange change(previous_.data(), previous_palette_, frame.pixels, frame.palette,
                             width_, height_);
    const Rect area = frame.number == 1 ? Rect{0, 0, width_, height_} : change.area();
    if (area.empty()) {
        previous_palette_ = frame.palette;
        return put_unchanged(delay);
    }

    // The rectangle as it is, and with the pixels that stay as they were left out (made
    // transparent) where an index is free for that: one that no changed pixel uses. Holes pack
    // better where a little changed in a large rectangle, worse where the changes are scattered
    // among pixels that kept, so of the two the smaller is written.
    const int free = frame.number == 1 ? NO_TRANSPARENT_COLOR : free_index(change, frame, area);
    whole_.resize(std::size_t(area.width) * area.height);
    for (int y = 0; y < area.height; ++y) {
        std::copy_n(frame.pixels + std::size_t(area.y + y) * width_ + area.x, area.width,
                    whole_.begin() + std::size_t(y) * area.width);
    }
    bool holes = false;
    if (free != NO_TRANSPARENT_COLOR) {
        holes_ = whole_;
        for (int y = 0; y < area.height; ++y) {
            const std::size_t row = std::size_t(area.y + y) * width_ + area.x;
            for (int x = 0; x < area.width; ++x) {
                if (!change.changed(row + x)) {
                    holes_[std::size_t(y) * area.width + x] = static_cast<std::uint8_t>(free);
                }
            }
        }
        holes = packed_size(holes_, area) < packed_size(whole_, area);
    }
    std::vector<std::uint8_t>& pixels = holes ? holes_ : whole_;

    const std::uint64_t first = std::min(delay, kMaxDelay);
    if (!put_control(static_cast<std::uint16_t>(first), holes ? free : NO_TRANSPARENT_COLOR)) {
        return false;
    }
    const bool local = frame.palette != global_;
    const ColorMap map(frame.palette);
    if (local && map.map == nullptr) return fail_gif(E_GIF_ERR_NOT_ENOUGH_MEM);
    if (put_image_desc(gif_, area.x, area.y, area.width, area.height, local ? map.map : nullptr) ==
        GIF_ERROR) {
        return fail_gif(gif_->Error);
    }
    for (int y = 0; y < area.height; ++y) {
        if (EGifPutLine(gif_, pixels.data() + std::size_t(y) * area.width, area.width) ==
            GIF_ERROR) {
            return fail_gif(gif_->Error);
        }
    }
    std::copy_n(frame.pixels, previous_.size(), previous_.begin());
    previous_palette_ = frame.palette;
    return delay == first || put_unchanged(delay - first);
}

bool GifExport::begin(flic::Source&, const flic::Header* header) {
    if (header == nullptr) return true;
    if (const std::string nothing = nothing_to_export(*header); !nothing.empty()) {
        failure_ = out_.name() + ": " + nothing;
        return false;
    }
    return true;
}

bool GifExport::add(const ShownFrame& frame) {
    if (gif_ == nullptr || !failure_.empty()) return false;
    if (!started_ && (!out_.open() || !start(frame.palette))) return fail();
    return put_image(frame, delays_.next(frame.delay));
}

// A GIF without frames is one that viewers refuse: with no frame to write, none is made.
bool GifExport::finish() {
    if (gif_ != nullptr) {
        drop_local_table(gif_);
        int error = 0;
        // Unstarted, its trailer goes nowhere: the output was never opened.
        const bool closed = EGifCloseFile(gif_, &error) == GIF_OK || !started_;
        gif_ = nullptr;
        if (!closed) fail_gif(error);
    }
    if (started_ && !out_.finish()) fail();
    if (!failure_.empty()) failure_ += out_.abandon();
    return failure_.empty();
}

}  // namespace flicdump
