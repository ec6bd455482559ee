// libFuzzer target: the FLI player (fli_until) on a headless machine, drawing over the
// picture the screen already shows. The first byte says how many frames to play (1 to 12,
// enough to pass the ring frame and loop), the second which picture and palette are on the
// screen before; the rest is the file.
//
// Each file is played twice, over two pictures that differ in every pixel and every palette
// component, and decoded once more on its own from black. Every chunk writes values that do
// not depend on what was there, so after each frame each pixel (and palette component) is
// either what the file drew, the same in all three, or still the picture's own, in both
// plays, where the decoder from black has 0. Where the image is not 320x200 nothing is drawn
// over: the image's part of the screen is the decoder's and the rest stays the picture's.
// Traps on anything else, and when the plays end differently from each other or show another
// number of frames than the decoder decodes.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "flic/decoder.h"
#include "flic/header.h"
#include "platform/dos/dos.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "playback/fli_player.h"
#include "playback/player_codes.h"

namespace {

using platform::Vga;

constexpr int kMaxFrames = 12;
constexpr std::size_t kPixels = std::size_t{Vga::kWidth} * Vga::kHeight;
constexpr std::size_t kPalette = 256 * 3;

struct Picture {
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kPixels);
    std::vector<std::uint8_t> palette = std::vector<std::uint8_t>(kPalette);
};

// A headless machine in graphics mode on a directory of its own, made once.
struct Machine {
    std::string dir;
    std::unique_ptr<platform::Platform> platform;
    std::unique_ptr<platform::CurrentPlatform> scope;

    Machine() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/fuzz_fli_player.XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        dir = pattern;
        platform::HeadlessOptions options;
        options.record = false;
        options.keep_frames = false;
        // Frames of every run go by on one clock that is never given a key.
        options.idle_limit_ms = std::numeric_limits<std::int64_t>::max() / 4;
        auto backend = std::make_unique<platform::HeadlessBackend>(platform::KeyScript{}, options);
        platform::HeadlessBackend* raw = backend.get();
        platform = std::make_unique<platform::Platform>(std::move(backend), dir);
        scope = std::make_unique<platform::CurrentPlatform>(*platform);
        raw->open(*platform);
        dos::dos_set_vmode(0x13);
    }
    ~Machine() {
        std::remove((dir + "/A.FLI").c_str());
        rmdir(dir.c_str());
    }
};

// What each play showed, frame by frame.
int g_limit = 0;
std::vector<Picture>* g_shown = nullptr;

int record_frames(int cur_frame, int frame_count, int) {
    // A file of no frames shows nothing and waits for a key: nothing to see there.
    if (frame_count == 0) return 0;
    if (cur_frame >= 1 && std::size_t(cur_frame) > g_shown->size()) {
        Picture p;
        std::copy_n(dos::vga().pixels(), kPixels, p.pixels.begin());
        std::copy_n(dos::vga().palette(), kPalette, p.palette.begin());
        g_shown->push_back(std::move(p));
    }
    return cur_frame < g_limit ? 1 : 0;
}

int play(const Picture& before, std::vector<Picture>& shown) {
    std::copy(before.pixels.begin(), before.pixels.end(), dos::vga().pixels());
    std::copy(before.palette.begin(), before.palette.end(), dos::vga().palette());
    shown.clear();
    g_shown = &shown;
    return zoetix::fli_until("A.FLI", 0, record_frames);
}

// The file's frames decoded from black, as far as the plays go or the file decodes.
std::vector<Picture> decode_alone(std::span<const std::uint8_t> bytes, flic::Header& header,
                                  bool& is_fli) {
    std::vector<Picture> out;
    flic::MemorySource source(bytes);
    is_fli = flic::read_header(source, header) == flic::Error::ok && header.type == flic::kFliType;
    if (!is_fli) return out;
    flic::Decoder decoder;
    if (decoder.open(source) != flic::Error::ok || header.frames == 0) return out;
    const std::size_t area = std::size_t{header.width} * header.height;
    for (int k = 0; k < g_limit && decoder.next_frame() == flic::Error::ok; ++k) {
        Picture p;
        p.pixels.assign(decoder.pixels(), decoder.pixels() + area);
        std::copy(decoder.palette().begin(), decoder.palette().end(), p.palette.begin());
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Machine machine;
    if (size < 2) return 0;
    g_limit = 1 + data[0] % kMaxFrames;
    const std::uint8_t look = data[1];
    const std::span<const std::uint8_t> bytes(data + 2, size - 2);
    {
        std::FILE* f = std::fopen((machine.dir + "/A.FLI").c_str(), "wb");
        if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
            std::fclose(f) != 0) {
            std::perror("A.FLI");
            std::abort();
        }
    }
    // Two pictures with no pixel and no palette component alike, and none 0; made again only
    // when the look changes.
    static Picture first;
    static Picture second;
    static int made_for = -1;
    if (made_for != look) {
        for (std::size_t i = 0; i < kPixels; ++i) {
            first.pixels[i] = std::uint8_t(1 + (i * (look | 1) + i / Vga::kWidth) % 254);
            second.pixels[i] = std::uint8_t(first.pixels[i] + 1);
        }
        for (std::size_t i = 0; i < kPalette; ++i) {
            first.palette[i] = std::uint8_t(1 + (i * 7 + look) % 62);
            second.palette[i] = std::uint8_t(first.palette[i] + 1);
        }
        made_for = look;
    }
    std::vector<Picture> over_first;
    std::vector<Picture> over_second;
    const int code_first = play(first, over_first);
    const int code_second = play(second, over_second);
    if (code_first != code_second || over_first.size() != over_second.size()) __builtin_trap();

    flic::Header header;
    bool is_fli = false;
    const std::vector<Picture> alone = decode_alone(bytes, header, is_fli);
    if (!is_fli && code_first != zoetix::kWrongType) __builtin_trap();
    if (over_first.size() != alone.size()) __builtin_trap();
    const bool drawn_over = header.width == Vga::kWidth && header.height == Vga::kHeight;
    const std::size_t w = std::min<std::size_t>(header.width, Vga::kWidth);
    const std::size_t h = std::min<std::size_t>(header.height, Vga::kHeight);
    for (std::size_t k = 0; k < alone.size(); ++k) {
        const Picture& a = over_first[k];
        const Picture& b = over_second[k];
        const Picture& c = alone[k];
        for (std::size_t y = 0; y < Vga::kHeight; ++y) {
            // Most lines are drawn alike in all three: one comparison does for them.
            const std::size_t line = y * Vga::kWidth;
            if (y < h && w == Vga::kWidth &&
                std::equal(a.pixels.begin() + line, a.pixels.begin() + line + w,
                           c.pixels.begin() + y * header.width) &&
                std::equal(b.pixels.begin() + line, b.pixels.begin() + line + w,
                           a.pixels.begin() + line)) {
                continue;
            }
            for (std::size_t x = 0; x < Vga::kWidth; ++x) {
                const std::size_t i = y * Vga::kWidth + x;
                if (x >= w || y >= h) {
                    // Off the image: the screen keeps its own picture.
                    if (a.pixels[i] != first.pixels[i] || b.pixels[i] != second.pixels[i]) {
                        __builtin_trap();
                    }
                    continue;
                }
                const std::uint8_t drawn = c.pixels[y * header.width + x];
                const bool as_drawn = a.pixels[i] == drawn && b.pixels[i] == drawn;
                const bool kept = drawn_over && drawn == 0 && a.pixels[i] == first.pixels[i] &&
                                  b.pixels[i] == second.pixels[i];
                if (!as_drawn && !kept) __builtin_trap();
            }
        }
        for (std::size_t i = 0; i < kPalette; ++i) {
            const std::uint8_t drawn = c.palette[i];
            const bool as_drawn = a.palette[i] == drawn && b.palette[i] == drawn;
            const bool kept = drawn_over && drawn == 0 && a.palette[i] == first.palette[i] &&
                              b.palette[i] == second.palette[i];
            if (!as_drawn && !kept) __builtin_trap();
        }
    }
    return 0;
}
