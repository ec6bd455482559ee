#include <string>
#include <vector>

#include "platform/terminal/colours.h"
#include "platform/terminal/picture_encoders.h"

#ifdef ZOETIX_HAVE_ZLIB
#include <zlib.h>
#endif

namespace platform {

namespace {

// The protocol takes at most this much base64 in one escape sequence.
constexpr std::size_t kChunk = 4096;

std::string base64(const std::string& in) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    std::size_t i = 0;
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

}  // namespace

void append_kitty(std::string& out, const Vga& vga, int cols, int rows) {
    std::string rgb(static_cast<std::size_t>(Vga::kWidth * Vga::kHeight * 3), '\0');
    for (int i = 0; i < Vga::kWidth * Vga::kHeight; ++i) {
        const std::uint8_t* p = vga.palette() + vga.pixels()[i] * 3;
        for (int k = 0; k < 3; ++k) rgb[i * 3 + k] = static_cast<char>(dac_to_8bit(p[k]));
    }
    std::string control = "a=T,f=24,s=320,v=200,i=1,p=1,q=2,C=1,c=" + std::to_string(cols) +
                          ",r=" + std::to_string(rows);
#ifdef ZOETIX_HAVE_ZLIB
    uLongf size = compressBound(static_cast<uLong>(rgb.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                  reinterpret_cast<const Bytef*>(rgb.data()), static_cast<uLong>(rgb.size()),
                  Z_BEST_SPEED) == Z_OK) {
        packed.resize(size);
        rgb.swap(packed);
        control += ",o=z";
    }
#endif
    const std::string data = base64(rgb);
    for (std::size_t pos = 0; pos < data.size(); pos += kChunk) {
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

}  // namespace platform
