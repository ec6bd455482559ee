// Writes small console fonts of every form the font reader takes into a directory, as seeds
// for fuzz_psf_font: usage make_psf_seeds DIR. Each seed's first byte is the target's way in
// (bit 0 clear: bytes in memory, set: a file, plain or gzip-compressed) and how the screen is
// painted.

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void put32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void add_glyphs(Bytes& out, int count, int bytes_each) {
    for (int g = 0; g < count; ++g) {
        for (int i = 0; i < bytes_each; ++i)
            out.push_back(static_cast<std::uint8_t>(g * 37 + i * 11));
    }
}

void add_utf8(Bytes& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<std::uint8_t>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<std::uint8_t>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<std::uint8_t>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
    }
}

// Glyph g stands for code point g (below 128) or a box-drawing or Latin-1 one, with a
// sequence after some; the last glyph is the stand-in U+FFFD.
Bytes psf2(int width, int height, int count, bool table, std::uint32_t header_size = 32) {
    const int row_bytes = (width + 7) / 8;
    Bytes out;
    put32(out, 0x864AB572u);
    put32(out, 0);
    put32(out, header_size);
    put32(out, table ? 1 : 0);
    put32(out, count);
    put32(out, row_bytes * height);
    put32(out, height);
    put32(out, width);
    out.resize(header_size, 0);
    add_glyphs(out, count, row_bytes * height);
    if (table) {
        for (int g = 0; g < count; ++g) {
            if (g == count - 1) {
                add_utf8(out, 0xFFFD);
            } else {
                add_utf8(out, g < 128 ? char32_t(g) : char32_t(0x2500 + g % 128));
                if (g % 5 == 0) add_utf8(out, 0xA0 + g % 64);
                if (g % 7 == 0) {
                    out.push_back(0xFE);
                    add_utf8(out, 'a' + g % 26);
                    add_utf8(out, 0x301);
                }
            }
            out.push_back(0xFF);
        }
    }
    return out;
}

Bytes psf1(int height, bool glyphs512, bool table) {
    Bytes out{0x36, 0x04, static_cast<std::uint8_t>((glyphs512 ? 1 : 0) | (table ? 2 : 0)),
              static_cast<std::uint8_t>(height)};
    const int count = glyphs512 ? 512 : 256;
    add_glyphs(out, count, height);
    if (table) {
        for (int g = 0; g < count; ++g) {
            const char32_t cp = g < 128 ? char32_t(g) : char32_t(0x2500 + g % 160);
            out.push_back(static_cast<std::uint8_t>(cp));
            out.push_back(static_cast<std::uint8_t>(cp >> 8));
            if (g % 9 == 0) {
                for (std::uint16_t v :
                     {std::uint16_t(0xFFFE), std::uint16_t('e'), std::uint16_t(0x301)}) {
                    out.push_back(static_cast<std::uint8_t>(v));
                    out.push_back(static_cast<std::uint8_t>(v >> 8));
                }
            }
            out.push_back(0xFF);
            out.push_back(0xFF);
        }
    }
    return out;
}

Bytes gzip(const Bytes& in) {
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
    Bytes out(deflateBound(&z, in.size()) + 64);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    // A second argument (where the sample animations are) is of no use here.
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: make_psf_seeds DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    int written = 0;
    const auto put = [&](const std::string& name, std::uint8_t way, const Bytes& font) {
        const std::string path = dir + "/" + name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr || std::fputc(way, f) == EOF ||
            std::fwrite(font.data(), 1, font.size(), f) != font.size() || std::fclose(f) != 0) {
            std::fprintf(stderr, "make_psf_seeds: cannot write %s\n", path.c_str());
            std::exit(1);
        }
        ++written;
    };
    const std::vector<std::pair<std::string, Bytes>> fonts = {
        {"psf1_8x16", psf1(16, false, false)},
        {"psf1_8x8_512_table", psf1(8, true, true)},
        {"psf1_8x14_table", psf1(14, false, true)},
        {"psf2_8x16_table", psf2(8, 16, 256, true)},
        {"psf2_8x16", psf2(8, 16, 256, false)},
        {"psf2_9x14_table", psf2(9, 14, 300, true)},
        {"psf2_12x24_long_header", psf2(12, 24, 64, false, 40)},
        {"psf2_32x32_table", psf2(32, 32, 160, true)},
        {"psf2_1x1", psf2(1, 1, 2, false)},
    };
    for (const auto& [name, font] : fonts) {
        put(name, 0, font);
        // Painted with the cursor in both its shapes, blinking text shown.
        put(name + ".cursor", 0x9E, font);
        put(name + ".block", 0x4E, font);
        put(name + ".file", 1, font);
        put(name + ".gz", 1, gzip(font));
    }
    // Cut short: inside the glyphs, and a compressed stream that stops.
    Bytes cut = psf2(8, 16, 256, true);
    cut.resize(1000);
    put("psf2_cut", 0, cut);
    Bytes cut_gz = gzip(psf2(8, 16, 256, true));
    cut_gz.resize(cut_gz.size() / 2);
    put("psf2_cut.gz", 1, cut_gz);
    // Bytes that inflate to more than any console font: a few KB for 9 MiB.
    put("zeros_9mib.gz", 1, gzip(Bytes(9u << 20, 0)));
    // The largest glyphs in the most of them: a font just over what a file may hold.
    put("psf2_32x32_65536.gz", 1, gzip(psf2(32, 32, 65536, false)));
    std::printf("%d seeds in %s\n", written, dir.c_str());
    return 0;
}
