/*
 * Appends GIF blocks to a byte vector that the caller owns. put_screen() comes once, at the front;
 * a picture then takes put_control() followed by put_image_descriptor(), with its compressed
 * pixels after that. The length of a colour table and the size in its flag byte both come from
 * table_bits(), and must agree for a reader to find the next block.
 */
#include "gif_blocks.h"

namespace flicdump {

namespace {

// Low byte first, as GIF stores numbers: 320 is 0x0140 and goes out as 0x40, 0x01. Bits above the
// 16th are lost.
void put16(std::vector<std::uint8_t>& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// The table padded with black to its power of two.
void put_table(std::vector<std::uint8_t>& out, const std::vector<std::uint32_t>& colours,
               int bits) {
    for (int e = 0; e < (1 << bits); ++e) {
        const std::uint32_t c = e < static_cast<int>(colours.size()) ? colours[e] : 0;
        out.push_back(static_cast<std::uint8_t>(c >> 16));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
        out.push_back(static_cast<std::uint8_t>(c));
    }
}

}  // namespace

// 5 colours take 3 bits, a table of 8; 256 take 8 bits. Counts of 0 and 1 also give 1 bit.
int table_bits(int count) {
    int bits = 1;
    while ((1 << bits) < count) ++bits;
    return bits;
}

void put_screen(std::vector<std::uint8_t>& out, int width, int height,
                const std::vector<std::uint32_t>& colours) {
    const int bits = table_bits(static_cast<int>(colours.size()));
    const std::uint8_t signature[] = {'G', 'I', 'F', '8', '9', 'a'};
    out.insert(out.end(), signature, signature + sizeof signature);
    put16(out, width);
    put16(out, height);
    // A global table, 8 bits of colour resolution.
    out.push_back(static_cast<std::uint8_t>(0xF0 | (bits - 1)));
    out.push_back(0);  // background
    out.push_back(0);  // aspect ratio
    put_table(out, colours, bits);
    // NETSCAPE2.0, sub-block 1: the number of loops, 0 for ever.
    static const std::uint8_t kLoop[] = {0x21, 0xFF, 11,  'N', 'E', 'T', 'S', 'C', 'A', 'P',
                                         'E',  '2',  '.', '0', 3,   1,   0,   0,   0};
    out.insert(out.end(), kLoop, kLoop + sizeof kLoop);
}

void put_control(std::vector<std::uint8_t>& out, int delay, int transparent) {
    constexpr int kDoNotDispose = 1 << 2;
    const std::uint8_t head[] = {0x21, 0xF9, 4,
                                 static_cast<std::uint8_t>(kDoNotDispose | (transparent >= 0))};
    out.insert(out.end(), head, head + sizeof head);
    put16(out, delay);
    // The lowest flag bit in head tells whether this index counts, so 0 is mere filler without it.
    out.push_back(static_cast<std::uint8_t>(transparent >= 0 ? transparent : 0));
    out.push_back(0);
}

void put_image_descriptor(std::vector<std::uint8_t>& out, const Rect& area,
                          const std::vector<std::uint32_t>& colours) {
    out.push_back(0x2C);
    put16(out, area.x);
    put16(out, area.y);
    put16(out, area.width);
    put16(out, area.height);
    // A zero flag byte announces no local table, and the indices then refer to the global one.
    if (colours.empty()) {
        out.push_back(0);
        return;
    }
    const int bits = table_bits(static_cast<int>(colours.size()));
    // The top bit announces the table and the low three hold its bits less one: 256 colours give
    // 0x87.
    out.push_back(static_cast<std::uint8_t>(0x80 | (bits - 1)));
    put_table(out, colours, bits);
}

}  // namespace flicdump
