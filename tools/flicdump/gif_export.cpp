#include "gif_export.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "changed_area.h"
#include "gif_blocks.h"

namespace flicdump {

namespace {

// A rectangle of at most this many pixels is packed in more ways, to keep the smallest.
constexpr std::size_t kFewPixels = 1 << 14;

// The most one frame's delay can hold, in 1/100 s.
constexpr std::uint64_t kMaxDelay = 0xFFFF;

}  // namespace

void GifExport::Picture::take(const ShownFrame& frame) {
    pixels.assign(frame.pixels, frame.pixels + std::size_t(frame.width) * frame.height);
    palette = frame.palette;
}

GifExport::GifExport(const std::string& path, const flic::Header& header, const FileId& input,
                     GifOptions options)
    : path_(path),
      out_(path, input),
      width_(header.width),
      height_(header.height),
      options_(options),
      unit_(header.is_flc() ? FileUnit::millisecond : FileUnit::jiffy),
      delays_(unit_),
      times_(unit_),
      lzw_(std::make_unique<GifLzw>()) {
    // One pixel left as it is, for a frame that draws nothing.
    put_image_descriptor(empty_frame_, {0, 0, 1, 1}, {});
    const std::uint8_t zero = 0;
    lzw_->encode(2, &zero, &zero, 1, false, false, SIZE_MAX, empty_frame_);
}

bool GifExport::fail() {
    if (failure_.empty()) failure_ = out_.failure();
    return false;
}

// Until the global colour table is whole (256 colours, or the end), the frames wait in
// memory, since the screen descriptor that holds the table comes before them.
bool GifExport::write(const std::vector<std::uint8_t>& bytes) {
    if (header_written_) return out_.write(bytes.data(), bytes.size()) || fail();
    waiting_.insert(waiting_.end(), bytes.begin(), bytes.end());
    return !global_.full() || write_waiting();
}

// The screen with the global colour table, the loop, and the frames that waited for them.
bool GifExport::write_waiting() {
    header_written_ = true;
    out_bytes_.clear();
    put_screen(out_bytes_, width_, height_, global_.colours());
    const bool ok = out_.write(out_bytes_.data(), out_bytes_.size()) &&
                    out_.write(waiting_.data(), waiting_.size());
    waiting_ = {};
    return ok || fail();
}

// Frame 1 covers the screen, in the global table's indices.
void GifExport::encode_first(const ShownFrame& first) {
    std::array<std::uint32_t, 256> counts{};
    const std::size_t area = std::size_t(width_) * height_;
    for (std::size_t i = 0; i < area; ++i) ++counts[first.pixels[i]];
    const GifCoding coding = global_.first_frame(first.palette, counts);
    canvas_.take(first);
    kept_.assign(area, 0);
    encoded_.clear();
    code_with(coding, {0, 0, width_, height_}, encoded_);
    encoded_transparent_ = -1;
}

// The rectangle's indices under `coding`, from the image descriptor to the end of the data;
// canvas_ holds the new picture already, kept_ which pixels kept.
void GifExport::code_with(const GifCoding& coding, const Rect& area,
                          std::vector<std::uint8_t>& out) {
    const std::size_t count = std::size_t(area.width) * area.height;
    first_.resize(count);
    second_.resize(count);
    const int limit = 1 << coding.code_size;
    std::size_t k = 0;
    for (int y = 0; y < area.height; ++y) {
        const std::uint8_t* row = canvas_.pixels.data() + std::size_t(area.y + y) * width_ + area.x;
        for (int x = 0; x < area.width; ++x, ++k) {
            const int own = coding.index[row[x]];
            if (!kept_[k]) {
                first_[k] = second_[k] = static_cast<std::uint8_t>(own);
            } else if (coding.transparent < 0) {
                first_[k] = second_[k] = static_cast<std::uint8_t>(own);
            } else {
                first_[k] = static_cast<std::uint8_t>(coding.transparent);
                second_[k] =
                    static_cast<std::uint8_t>(own >= 0 && own < limit ? own : coding.transparent);
            }
        }
    }
    put_image_descriptor(out, area, coding.table);
    // Transparency packs best where what kept is a wide area, each pixel's own colour where it
    // is scattered among the changes (the same colour beside the changed pixels); a full table
    // of strings is best cleared where the picture changes, kept where it repeats. Each is
    // tried where it can make a difference, and the smallest kept.
    packed_.clear();
    const bool filled = lzw_->encode(coding.code_size, first_.data(), second_.data(), count, true,
                                     false, SIZE_MAX, packed_);
    bool own_first = false;
    const auto try_variant = [&](bool own, bool look_ahead, bool keep_full) {
        other_packed_.clear();
        lzw_->encode(coding.code_size, own ? second_.data() : first_.data(),
                     own ? first_.data() : second_.data(), count, look_ahead, keep_full,
                     packed_.size(), other_packed_);
        if (other_packed_.size() >= packed_.size()) return false;
        std::swap(packed_, other_packed_);
        return true;
    };
    if (first_ != second_) {
        own_first = try_variant(true, true, false);
        // Small rectangles cost little to try without looking ahead.
        if (count <= kFewPixels) {
            try_variant(false, false, false);
            try_variant(true, false, false);
        }
    }
    // Keeping a full table pays where the picture repeats, which its packing shows: a picture
    // that packs to more than half its indices' bits is left to clear its table.
    if (filled && packed_.size() * 16 < count * coding.code_size) {
        try_variant(own_first, true, true);
    }
    out.insert(out.end(), packed_.begin(), packed_.end());
}

// The picture drawn over canvas_ into encoded_; false when it shows what the canvas shows.
bool GifExport::encode(const std::uint8_t* pixels, const RgbPalette& palette) {
    const FrameChange change(canvas_.pixels.data(), canvas_.palette, pixels, palette, width_,
                             height_);
    const Rect area = change.area();
    if (area.empty()) return false;

    EntryUse use;
    kept_.resize(std::size_t(area.width) * area.height);
    std::size_t k = 0;
    for (int y = area.y; y < area.y + area.height; ++y) {
        const std::size_t row = std::size_t(y) * width_;
        for (int x = area.x; x < area.x + area.width; ++x, ++k) {
            const std::size_t i = row + x;
            const bool kept = !change.changed(i);
            kept_[k] = kept;
            ++(kept ? use.kept : use.changed)[pixels[i]];
        }
    }
    GifCoding global;
    const bool global_ok = global_.coding(palette, use, global);
    const GifCoding local = local_coding(palette, use);

    canvas_.pixels.assign(pixels, pixels + canvas_.pixels.size());
    canvas_.palette = palette;
    encoded_.clear();
    if (!global_ok) {
        code_with(local, area, encoded_);
        encoded_transparent_ = local.transparent;
        return true;
    }
    code_with(global, area, encoded_);
    encoded_transparent_ = global.transparent;
    if (local.code_size < global.code_size) {
        // Shorter codes may pay for the table.
        trial_.clear();
        code_with(local, area, trial_);
        if (trial_.size() < encoded_.size()) {
            std::swap(trial_, encoded_);
            encoded_transparent_ = local.transparent;
        }
    }
    return true;
}

// The graphic control block and the image; a delay longer than one frame holds goes on in
// frames that draw nothing.
bool GifExport::put_frame(std::uint64_t delay, int transparent,
                          const std::vector<std::uint8_t>& image) {
    const std::vector<std::uint8_t>* bytes = &image;
    do {
        const std::uint64_t part = std::min(delay, kMaxDelay);
        delay -= part;
        out_bytes_.clear();
        put_control(out_bytes_, static_cast<int>(part), transparent);
        out_bytes_.insert(out_bytes_.end(), bytes->begin(), bytes->end());
        if (!write(out_bytes_)) return false;
        bytes = &empty_frame_;
        transparent = 0;
    } while (delay > 0);
    return true;
}

bool GifExport::add_every_frame(const ShownFrame& frame) {
    const std::uint64_t delay = delays_.next(frame.delay);
    if (frame.number == 1) {
        encode_first(frame);
        return put_frame(delay, encoded_transparent_, encoded_);
    }
    if (!encode(frame.pixels, frame.palette)) return put_frame(delay, 0, empty_frame_);
    return put_frame(delay, encoded_transparent_, encoded_);
}

bool GifExport::add_as_browsers_play(const ShownFrame& frame) {
    if (frame.number == 1) {
        times_.add(true, frame.delay);
        encode_first(frame);
        std::swap(held_, encoded_);
        held_transparent_ = encoded_transparent_;
        latest_.take(frame);
        return true;
    }
    const bool new_picture = !FrameChange(latest_.pixels.data(), latest_.palette, frame.pixels,
                                          frame.palette, width_, height_)
                                  .area()
                                  .empty();
    if (new_picture) latest_.take(frame);
    times_.add(new_picture, frame.delay);
    for (;;) {
        std::uint64_t delay = 0;
        const GifFrameTimes::Action action = times_.poll(delay);
        if (action == GifFrameTimes::Action::none) return true;
        if (action == GifFrameTimes::Action::keep_latest) {
            candidate_.take(frame);
            continue;
        }
        // The held frame ends where the candidate starts, unless the candidate shows what it
        // shows (a picture that came back), which then goes on.
        held_delay_ += delay;
        if (!encode(candidate_.pixels.data(), candidate_.palette)) continue;
        if (!put_frame(held_delay_, held_transparent_, held_)) return false;
        std::swap(held_, encoded_);
        held_transparent_ = encoded_transparent_;
        held_delay_ = 0;
    }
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
    if (!failure_.empty()) return false;
    if (!started_ && !out_.open()) return fail();
    started_ = true;
    return options_.every_frame ? add_every_frame(frame) : add_as_browsers_play(frame);
}

// A GIF without frames is one that viewers refuse: with no frame to write, none is made.
bool GifExport::finish() {
    if (started_ && failure_.empty()) {
        if (!options_.every_frame) {
            put_frame(held_delay_ + times_.last_delay(), held_transparent_, held_);
        }
        if (failure_.empty() && !header_written_) write_waiting();
        if (failure_.empty()) write({kTrailer});
    }
    if (started_ && !out_.finish()) fail();
    if (!failure_.empty()) failure_ += out_.abandon();
    return failure_.empty();
}

}  // namespace flicdump
