/*
 * Packs framebuffer pixels into kitty graphics commands appended to the caller's string. The two
 * public functions differ in their control keys and rectangle; both get 24-bit pixels from rgb_of
 * and hand them to append_command, which compresses them where it can, encodes them as base64 and
 * cuts the text into escape sequences. The compressor and its buffer live on per thread between
 * calls.
 */
#include <array>
#include <cstring>
#include <string>

#include "platform/terminal/colours.h"
#include "platform/terminal/picture_encoders.h"

#ifdef ZOETIX_HAVE_ZLIB
#include <zlib.h>
#endif

namespace platform {

namespace {

// The protocol takes at most this much base64 in one escape sequence.
constexpr std::size_t kChunk = 4096;

// Three bytes become four digits of six bits; a remainder of one or two bytes is padded with '='.
// The single byte 'M' (0x4D) gives v = 0x4D0000, so digits 19 and 16, and the result is "TQ==".
std::string base64(const std::string& in) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap round for inputs shorter than two
    // bytes.
    for (; i + 2 < in.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(in[i]) << 16 |
                           static_cast<unsigned char>(in[i + 1]) << 8 |
                           static_cast<unsigned char>(in[i + 2]);
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += kDigits[(v >> 6) & 63];
        out += kDigits[v & 63];
    }
    if (i < in.size()) {
        unsigned v = static_cast<unsigned char>(in[i]) << 16;
        if (i + 1 < in.size()) v |= static_cast<unsigned char>(in[i + 1]) << 8;
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < in.size() ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// The pixels as the escape sequences of one command: control keys, then the data in chunks.
void append_command(std::string& out, std::string control, std::string rgb) {
#ifdef ZOETIX_HAVE_ZLIB
    // One compressor for every picture, reset between them: setting one up costs a quarter
    // of a megabyte of fresh memory each frame. Level 2 is as quick as level 1 on busy
    // pictures here and a sixth smaller.
    struct Deflater {
        // z has to stay declared before ok: members are initialised in that order, and deflateInit
        // needs the zeroed stream.
        z_stream z{};
        bool ok = deflateInit(&z, 2) == Z_OK;
        ~Deflater() {
            if (ok) deflateEnd(&z);
        }
    };
    static thread_local Deflater deflater;
    static thread_local std::string packed;
    if (deflater.ok && deflateReset(&deflater.z) == Z_OK) {
        // With room for the worst case, one deflate call can finish the stream; if it does not,
        // rgb is still untouched and goes out raw.
        packed.resize(deflateBound(&deflater.z, static_cast<uLong>(rgb.size())));
        z_stream& z = deflater.z;
        z.next_in = reinterpret_cast<Bytef*>(rgb.data());
        z.avail_in = static_cast<uInt>(rgb.size());
        z.next_out = reinterpret_cast<Bytef*>(packed.data());
        z.avail_out = static_cast<uInt>(packed.size());
        if (deflate(&z, Z_FINISH) == Z_STREAM_END) {
            packed.resize(z.total_out);
            rgb.swap(packed);
            // Set only once rgb holds the compressed bytes, since this key tells the terminal to
            // inflate them.
            control += ",o=z";
        }
    }
#endif
    const std::string data = base64(rgb);
    for (std::size_t pos = 0; pos < data.size(); pos += kChunk) {
        // Strictly less, so data that fills its last chunk exactly still ends with m=0: with 8192
        // digits the chunk at 4096 is the last. Empty data writes no sequence at all.
        const bool more = pos + kChunk < data.size();
        out += "\x1b_G";
        if (pos == 0) {
            out += control;
            out += ',';
        }
        out += more ? "m=1;" : "m=0;";
        out.append(data, pos, kChunk);
        out += "\x1b\\";
    }
}

std::string rgb_of(const Vga& vga, int x0, int y0, int x1, int y1) {
    std::array<std::array<char, 3>, 256> colour;
    for (int c = 0; c < 256; ++c) {
        for (int k = 0; k < 3; ++k) {
            colour[c][k] = static_cast<char>(dac_to_8bit(vga.palette()[c * 3 + k]));
        }
    }
    std::string rgb(static_cast<std::size_t>((x1 - x0) * (y1 - y0) * 3), '\0');
    char* p = rgb.data();
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* row = vga.pixels() + y * Vga::kWidth;
        for (int x = x0; x < x1; ++x, p += 3) std::memcpy(p, colour[row[x]].data(), 3);
    }
    return rgb;
}

}  // namespace

// The literal 320 and 200 must agree with Vga::kWidth and Vga::kHeight, which decide how many
// pixels rgb_of delivers.
void append_kitty(std::string& out, const Vga& vga, int cols, int rows) {
    append_command(out,
                   "a=T,f=24,s=320,v=200,i=1,p=1,q=2,C=1,c=" + std::to_string(cols) +
                       ",r=" + std::to_string(rows),
                   rgb_of(vga, 0, 0, Vga::kWidth, Vga::kHeight));
}

// Here r=1 names the frame to edit, not a number of rows as in append_kitty. The ends are
// exclusive: x0 = 10 and x1 = 20 send s=10.
void append_kitty_part(std::string& out, const Vga& vga, int x0, int y0, int x1, int y1) {
    append_command(out,
                   "a=f,r=1,i=1,q=2,f=24,x=" + std::to_string(x0) + ",y=" + std::to_string(y0) +
                       ",s=" + std::to_string(x1 - x0) + ",v=" + std::to_string(y1 - y0),
                   rgb_of(vga, x0, y0, x1, y1));
}

}  // namespace platform
