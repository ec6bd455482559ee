#include "gif_lzw.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace flicdump {

namespace {

// Codes, least significant bit first, as bytes.
class CodeWriter {
  public:
    explicit CodeWriter(std::vector<std::uint8_t>& bytes) : bytes_(bytes) { bytes_.clear(); }
    void put(int code, int width) {
        bits_ |= std::uint64_t(code) << count_;
        count_ += width;
        if (count_ >= 32) {
            const std::uint8_t four[4] = {
                static_cast<std::uint8_t>(bits_), static_cast<std::uint8_t>(bits_ >> 8),
                static_cast<std::uint8_t>(bits_ >> 16), static_cast<std::uint8_t>(bits_ >> 24)};
            bytes_.insert(bytes_.end(), four, four + 4);
            bits_ >>= 32;
            count_ -= 32;
        }
    }
    void finish() {
        for (; count_ > 0; count_ -= 8, bits_ >>= 8) {
            bytes_.push_back(static_cast<std::uint8_t>(bits_));
        }
    }
    std::size_t size() const { return bytes_.size(); }

  private:
    std::vector<std::uint8_t>& bytes_;
    std::uint64_t bits_ = 0;
    int count_ = 0;
};

}  // namespace

// A table for a larger code size starts empty; a smaller one fits in the rows there are.
void GifLzw::make_room(int code_size) {
    if (code_size <= table_bits_) return;
    next_.reset(static_cast<std::uint16_t*>(
        std::calloc(std::size_t(kMaxCodes) << code_size, sizeof(std::uint16_t))));
    if (next_ == nullptr) throw std::bad_alloc();
    table_bits_ = code_size;
    used_count_ = 0;
}

void GifLzw::insert(int prefix, std::uint8_t index, int code) {
    const std::uint32_t at = std::uint32_t(prefix) << row_bits_ | index;
    next_[at] = static_cast<std::uint16_t>(code + 1);
    used_[used_count_++] = at;
}

void GifLzw::clear_table() {
    for (int i = 0; i < used_count_; ++i) next_[used_[i]] = 0;
    used_count_ = 0;
}

// How many pixels from `at` on the string `code` goes on over, taking the first index that
// goes on, up to a few.
int GifLzw::reach(int code, const std::uint8_t* first, const std::uint8_t* second, std::size_t at,
                  std::size_t count) const {
    constexpr int kLookAhead = 2;
    int n = 0;
    for (; n < kLookAhead && at < count; ++n, ++at) {
        int longer = find(code, first[at]);
        if (longer < 0 && second[at] != first[at]) longer = find(code, second[at]);
        if (longer < 0) break;
        code = longer;
    }
    return n;
}

bool GifLzw::encode(int code_size, const std::uint8_t* first, const std::uint8_t* second,
                    std::size_t count, bool look_ahead, bool keep_full_table, std::size_t limit,
                    std::vector<std::uint8_t>& out) {
    const std::size_t begin = out.size();
    // The first packing of a rectangle sets the pace; a later one that falls well behind it
    // would not catch up.
    const bool leads = limit == SIZE_MAX;
    if (leads) pace_.clear();
    std::size_t checkpoint = kPace;
    CodeWriter codes(raw_);
    const int clear = 1 << code_size;
    const int end = clear + 1;
    int width = code_size + 1;
    int next = clear + 2;
    make_room(code_size);
    clear_table();
    row_bits_ = code_size;
    codes.put(clear, width);
    bool filled = false;
    if (count > 0) {
        int string = first[0];
        for (std::size_t i = 1; i < count; ++i) {
            int longer = find(string, first[i]);
            if (second[i] != first[i]) {
                // Either goes on: the one that goes on longer.
                const int other = find(string, second[i]);
                if (longer < 0 || (look_ahead && other >= 0 &&
                                   reach(other, first, second, i + 1, count) >
                                       reach(longer, first, second, i + 1, count))) {
                    longer = other;
                }
            }
            if (longer >= 0) {
                string = longer;
                continue;
            }
            codes.put(string, width);
            if (codes.size() > limit) return too_long(limit, out);
            if (i >= checkpoint) {
                const std::size_t written = codes.size();
                const std::size_t n = checkpoint / kPace - 1;
                if (leads) {
                    pace_.push_back(static_cast<std::uint32_t>(written));
                } else if (n < pace_.size() && written > pace_[n] + pace_[n] / 32 + 32) {
                    return too_long(limit, out);
                }
                checkpoint += kPace;
            }
            // The next string starts with whichever index goes on longer in the table.
            std::uint8_t start = first[i];
            if (look_ahead && second[i] != first[i] &&
                reach(second[i], first, second, i + 1, count) >
                    reach(first[i], first, second, i + 1, count)) {
                start = second[i];
            }
            if (next < kMaxCodes) {
                insert(string, start, next++);
                // The decoder adds each entry one code later than this side, so it widens its
                // codes one entry later too.
                if (next > (1 << width) && width < 12) ++width;
            } else if (!keep_full_table) {
                codes.put(clear, width);
                clear_table();
                width = code_size + 1;
                next = clear + 2;
                filled = true;
            } else {
                filled = true;
            }
            string = start;
        }
        codes.put(string, width);
        // The decoder adds an entry on that last code, and widens after it as it would.
        if (next == (1 << width) && width < 12) ++width;
    }
    codes.put(end, width);
    codes.finish();
    // The minimum code size, then the bytes in sub-blocks of up to 255 and an empty one.
    out.reserve(begin + raw_.size() + raw_.size() / 255 + 3);
    out.push_back(static_cast<std::uint8_t>(code_size));
    for (std::size_t at = 0; at < raw_.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, raw_.size() - at);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), raw_.begin() + at, raw_.begin() + at + n);
    }
    out.push_back(0);
    return filled;
}

bool GifLzw::too_long(std::size_t limit, std::vector<std::uint8_t>& out) {
    out.resize(out.size() + limit + 1);
    return false;
}

}  // namespace flicdump
