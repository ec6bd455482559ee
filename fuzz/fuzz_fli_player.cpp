// libFuzzer target: the FLI player (fli_until) on a headless machine, drawing over the
// picture the screen already shows. The first byte says how many frames to play (1 to 12,
// enough to pass the ring frame and loop; low 7 bits) and whether at the file's speed or the
// fastest (top bit); the second which picture and palette are on the screen before, which
// vector path decodes, and whether a key waits through the second play; the rest is the file.
//
// Each file is played twice, over two pictures that differ in every pixel and every palette
// component, and decoded on its own twice more (see decode_alone), which tells which pixels
// the frames so far have written. Every chunk writes values that do not depend on what was
// there, so after each frame each pixel (and palette component) is either what the file
// wrote, the same everywhere, or still the picture's own in both plays. Where the image is
// not 320x200 nothing is drawn over: the image's part of the screen is the decoder's from
// black and the rest stays the picture's.
// Traps on anything else; when the plays end differently from each other or show another
// number of frames than the decoder decodes, in another order than the play order; when a
// result has no text; and when fli_play, with a key waiting, draws anything or does not end
// at once.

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

#include <cstring>
#include "flic/decoder.h"
#include "flic/error.h"
#include "flic/header.h"
#include "flic/vectors.h"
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

void show(const Picture& picture) {
    std::copy(picture.pixels.begin(), picture.pixels.end(), dos::vga().pixels());
    std::copy(picture.palette.begin(), picture.palette.end(), dos::vga().palette());
}

bool showing(const Picture& picture) {
    return std::equal(picture.pixels.begin(), picture.pixels.end(), dos::vga().pixels()) &&
           std::equal(picture.palette.begin(), picture.palette.end(), dos::vga().palette());
}

int play(const Picture& before, int speed, std::vector<Picture>& shown) {
    show(before);
    shown.clear();
    g_shown = &shown;
    return zoetix::fli_until("A.FLI", speed, record_frames);
}

// fli_play on a machine of its own whose one key comes 1 ms after the start, over `before`;
// the screen is left in the current machine's VGA for the caller to look at.
int play_until_key(const std::string& dir, const Picture& before, bool& key_taken) {
    platform::HeadlessOptions options;
    options.record = false;
    options.keep_frames = false;
    auto backend =
        std::make_unique<platform::HeadlessBackend>(platform::KeyScript().after(1, 'x'), options);
    platform::HeadlessBackend* raw = backend.get();
    platform::Platform keyed(std::move(backend), dir);
    int code = 0;
    {
        platform::CurrentPlatform scope(keyed);
        raw->open(keyed);
        dos::dos_set_vmode(0x13);
        show(before);
        code = zoetix::fli_play("A.FLI");
        key_taken = raw->script_done() && !keyed.keyboard.waiting();
    }
    std::copy_n(keyed.vga.pixels(), kPixels, dos::vga().pixels());
    std::copy_n(keyed.vga.palette(), kPalette, dos::vga().palette());
    return code;
}

// Frame numbers go 1..n, then the ring frame (n + 1) and 2..n again, or 1..n again on black
// without one; a one-frame file with a ring frame plays the ring frame again.
bool follows(int previous, int number, int frames) {
    if (previous == 0) return number == 1;
    if (previous == frames) return number == frames + 1 || number == 1;
    if (previous == frames + 1) return number == (frames >= 2 ? 2 : frames + 1);
    return number == previous + 1;
}

struct Alone {
    bool is_fli = false;
    bool opened = false;
    flic::Error error = flic::Error::ok;  // of the header, the opening or the last frame
    std::vector<Picture> frames;          // from black
    std::vector<Picture> over;            // from a white picture (255) and palette (63)
};

// The file's frames decoded on their own, as far as the plays go or the file decodes: from
// black, and drawn over a picture of 255s in a palette of 63s. A pixel (or palette component)
// that the frames so far have not written is 0 in one and 255 (63) in the other; one they
// have written is the same in both: which tells the player's plays what each must show.
Alone decode_alone(std::span<const std::uint8_t> bytes, flic::Header& header) {
    Alone out;
    flic::MemorySource source(bytes);
    out.error = flic::read_header(source, header);
    out.is_fli = out.error == flic::Error::ok && header.type == flic::kFliType;
    if (!out.is_fli) return out;
    flic::Decoder decoder;
    out.error = decoder.open(source);
    out.opened = out.error == flic::Error::ok;
    if (!out.opened || header.frames == 0) return out;
    flic::Decoder over;
    if (over.open(source) != out.error) __builtin_trap();
    const std::size_t area = std::size_t{header.width} * header.height;
    // As the players do, never a null picture, also for an image of no pixels.
    const std::vector<std::uint8_t> white(std::max<std::size_t>(area, 1), 255);
    flic::Palette bright;
    bright.fill(63);
    over.start_from(white.data(), bright);
    // Before its first frame a decoder drawing over a picture holds that picture.
    if (!std::equal(white.begin(), white.begin() + area, over.pixels()) ||
        over.palette() != bright) {
        __builtin_trap();
    }
    int previous = 0;
    for (int k = 0; k < g_limit; ++k) {
        out.error = decoder.next_frame();
        if (over.next_frame() != out.error) __builtin_trap();
        if (out.error != flic::Error::ok) break;
        const int number = decoder.frame_number();
        if (!follows(previous, number, header.frames)) __builtin_trap();
        if (decoder.is_ring() != (number == header.frames + 1)) __builtin_trap();
        // An FLI frame lasts the header's speed.
        if (decoder.delay() != header.speed) __builtin_trap();
        Picture p;
        Picture q;
        p.pixels.assign(decoder.pixels(), decoder.pixels() + area);
        q.pixels.assign(over.pixels(), over.pixels() + area);
        std::copy(decoder.palette().begin(), decoder.palette().end(), p.palette.begin());
        std::copy(over.palette().begin(), over.palette().end(), q.palette.begin());
        if (!decoder.palette_changed() && k > 0 && p.palette != out.frames.back().palette) {
            __builtin_trap();
        }
        out.frames.push_back(std::move(p));
        out.over.push_back(std::move(q));
        previous = number;
    }
    return out;
}

// What the plays over first and second must show where the frames decoded alone show
// from_black and over_white: the picture's own where nothing was written, else what was.
bool shows_right(std::uint8_t a, std::uint8_t b, std::uint8_t from_black, std::uint8_t over_white,
                 std::uint8_t white, bool drawn_over, std::uint8_t first, std::uint8_t second) {
    if (from_black == over_white) return a == from_black && b == from_black;
    if (from_black != 0 || over_white != white) __builtin_trap();
    return drawn_over ? a == first && b == second : a == 0 && b == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Machine machine;
    if (size < 2) return 0;
    g_limit = 1 + (data[0] & 0x7F) % kMaxFrames;
    const int speed = data[0] & 0x80 ? -1 : 0;
    const std::uint8_t look = data[1];
    // Every path meets the same files; each draws the same pixels.
    const auto paths = flic::vectors_available();
    if (!flic::use_vectors(paths[(look >> 5) % paths.size()])) __builtin_trap();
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
    const int code_first = play(first, speed, over_first);
    // A key left waiting wakes every wait: the frames come all the same. Only at the fastest
    // speed, where each wait is one jiffy.
    const bool key_waits = speed == 0 && (look & 1);
    if (key_waits) platform::current().keyboard.push(platform::character(' '));
    const int code_second = play(second, speed, over_second);
    if (key_waits && !platform::current().keyboard.waiting()) __builtin_trap();
    platform::current().keyboard.clear();
    if (code_first != code_second || over_first.size() != over_second.size()) __builtin_trap();

    flic::Header header;
    const Alone decoded = decode_alone(bytes, header);
    const std::vector<Picture>& alone = decoded.frames;
    if (!decoded.is_fli && code_first != zoetix::kWrongType) __builtin_trap();
    if (decoded.is_fli && code_first != zoetix::player_code(decoded.error)) __builtin_trap();
    if (over_first.size() != alone.size()) __builtin_trap();
    // Every result has its text.
    if (std::strcmp(zoetix::fli_error_message(code_first), "Unknown error") == 0) __builtin_trap();
    if (*flic::error_text(decoded.error) == '\0') __builtin_trap();
    // A file that is not there is not played, and the screen stays as it was.
    if (look & 2) {
        show(first);
        const int code = zoetix::fli_until("NOFILE.FLI", speed, record_frames);
        if (code != zoetix::kCannotOpen || !showing(first)) __builtin_trap();
        if (std::strcmp(zoetix::fli_error_message(code), "Unknown error") == 0) __builtin_trap();
    }
    // With a key waiting, fli_play takes it and ends before its first frame, once the file
    // is open; a file it cannot open ends it as before.
    show(first);
    platform::current().keyboard.push(platform::character('x'));
    const int code_keyed = zoetix::fli_play("A.FLI");
    const bool taken = !platform::current().keyboard.waiting();
    platform::current().keyboard.clear();
    if (code_keyed != (decoded.opened ? zoetix::kPlayOk : code_first)) __builtin_trap();
    if (taken != decoded.opened || !showing(first)) __builtin_trap();
    // A key that comes while frame 1 is shown ends the play there: the screen shows frame 1
    // (or what it showed, when there is none) and the key is taken. A play that fails before
    // it waits ends as the others did, and the key comes after it.
    {
        const bool frame_one = decoded.opened && header.frames != 0 && !alone.empty();
        const bool waits = decoded.opened && (header.frames == 0 || frame_one);
        bool key_taken = false;
        const Picture& shown = frame_one ? over_first[0] : first;
        const int code = play_until_key(machine.dir, first, key_taken);
        if (code != (waits ? zoetix::kPlayOk : code_first)) __builtin_trap();
        if (key_taken != waits || !showing(shown)) __builtin_trap();
    }
    const bool drawn_over = header.width == Vga::kWidth && header.height == Vga::kHeight;
    const std::size_t w = std::min<std::size_t>(header.width, Vga::kWidth);
    const std::size_t h = std::min<std::size_t>(header.height, Vga::kHeight);
    for (std::size_t k = 0; k < alone.size(); ++k) {
        const Picture& a = over_first[k];
        const Picture& b = over_second[k];
        const Picture& c = alone[k];
        const Picture& d = decoded.over[k];
        for (std::size_t y = 0; y < Vga::kHeight; ++y) {
            // Most lines are written alike in all four: one comparison does for them.
            const std::size_t line = y * Vga::kWidth;
            const std::size_t from = y * header.width;
            if (y < h && w == Vga::kWidth &&
                std::equal(a.pixels.begin() + line, a.pixels.begin() + line + w,
                           c.pixels.begin() + from) &&
                std::equal(b.pixels.begin() + line, b.pixels.begin() + line + w,
                           a.pixels.begin() + line) &&
                std::equal(d.pixels.begin() + from, d.pixels.begin() + from + w,
                           c.pixels.begin() + from)) {
                continue;
            }
            // And most of the rest not written at all, where the picture shows through.
            static const std::vector<std::uint8_t> zeros(Vga::kWidth, 0);
            static const std::vector<std::uint8_t> whites(Vga::kWidth, 255);
            if (drawn_over &&
                std::equal(a.pixels.begin() + line, a.pixels.begin() + line + w,
                           first.pixels.begin() + line) &&
                std::equal(b.pixels.begin() + line, b.pixels.begin() + line + w,
                           second.pixels.begin() + line) &&
                std::equal(zeros.begin(), zeros.end(), c.pixels.begin() + from) &&
                std::equal(whites.begin(), whites.end(), d.pixels.begin() + from)) {
                continue;
            }
            for (std::size_t x = 0; x < Vga::kWidth; ++x) {
                const std::size_t i = line + x;
                if (x >= w || y >= h) {
                    // Off the image: the screen keeps its own picture.
                    if (a.pixels[i] != first.pixels[i] || b.pixels[i] != second.pixels[i]) {
                        __builtin_trap();
                    }
                    continue;
                }
                if (!shows_right(a.pixels[i], b.pixels[i], c.pixels[from + x], d.pixels[from + x],
                                 255, drawn_over, first.pixels[i], second.pixels[i])) {
                    __builtin_trap();
                }
            }
        }
        for (std::size_t i = 0; i < kPalette; ++i) {
            if (!shows_right(a.palette[i], b.palette[i], c.palette[i], d.palette[i], 63, drawn_over,
                             first.palette[i], second.palette[i])) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
