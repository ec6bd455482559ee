// A whole sixel picture of 512x384 pixels, the framebuffer scaled to it, against img2sixel
// (libsixel) and chafa -f sixels on the same frames, side by side in one run. The peers are
// given each frame at 512x384 as a PNG of its 256 colours, so that they only encode; a
// peer's time is its whole process, and "startup_ms" is that of the same peer on a picture
// of 8x6 pixels, to take off. Counters: bytes of the picture. Contents: noise over 256
// colours (the worst case), busy SS2-like content (64 colours moving under a box) and the
// busiest frame of the sample a.fli where it is there.
// Peers that are not installed are left out with a message naming their Debian package.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "flic/decoder.h"
#include "platform/machine/vga.h"
#include "platform/terminal/colours.h"
#include "platform/terminal/picture_encoders.h"

namespace {

using platform::Vga;

constexpr int kWidth = 512, kHeight = 384;

void draw_noise(Vga& vga) {
    vga.set_mode(Vga::kGraphicsMode);
    std::mt19937 rng(7);
    for (int i = 0; i < 256 * 3; ++i) vga.palette()[i] = static_cast<std::uint8_t>(rng() % 64);
    for (int i = 0; i < Vga::kWidth * Vga::kHeight; ++i) {
        vga.pixels()[i] = static_cast<std::uint8_t>(rng());
    }
}

// As the terminal driver's busy play with every pixel changing: 64 colours of curves that
// move sideways in every frame, and a box of a colour of its own.
void draw_busy(Vga& vga, int n = 11) {
    vga.set_mode(Vga::kGraphicsMode);
    for (int i = 0; i < 64; ++i) {
        vga.palette()[i * 3] = static_cast<std::uint8_t>(i);
        vga.palette()[i * 3 + 1] = static_cast<std::uint8_t>((i * 5) % 64);
        vga.palette()[i * 3 + 2] = static_cast<std::uint8_t>(63 - i);
    }
    vga.palette()[64 * 3] = 63;
    vga.palette()[64 * 3 + 1] = 63;
    for (int y = 0; y < Vga::kHeight; ++y) {
        for (int x = 0; x < Vga::kWidth; ++x) {
            const int sx = x + n;
            vga.pixels()[y * Vga::kWidth + x] =
                static_cast<std::uint8_t>((sx / 3 + y / 3 + (sx * y) / 97) % 64);
        }
    }
    for (int y = 5 * n; y < 5 * n + 40; ++y) {
        for (int x = 7 * n; x < 7 * n + 40; ++x) vga.pixels()[y * Vga::kWidth + x] = 64;
    }
}

// The busiest frame of the sample a.fli (the most pixels changed from the frame before, its
// first frame as a rule); false when the file is not there.
bool draw_sample(Vga& vga) {
    std::ifstream in(std::string(ZOETIX_SAMPLES_DIR) + "/a.fli", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    flic::MemorySource source(bytes);
    flic::Decoder decoder;
    if (bytes.empty() || decoder.open(source) != flic::Error::ok ||
        decoder.width() != Vga::kWidth || decoder.height() != Vga::kHeight) {
        return false;
    }
    vga.set_mode(Vga::kGraphicsMode);
    std::vector<std::uint8_t> last(Vga::kWidth * Vga::kHeight, 0);
    long most = -1;
    for (int f = 0; f < decoder.header().frames; ++f) {
        if (decoder.next_frame() != flic::Error::ok) break;
        long changed = 0;
        for (int i = 0; i < Vga::kWidth * Vga::kHeight; ++i) {
            changed += decoder.pixels()[i] != last[i];
            last[i] = decoder.pixels()[i];
        }
        if (changed > most) {
            most = changed;
            std::copy_n(decoder.pixels(), last.size(), vga.pixels());
            std::copy_n(decoder.palette().data(), 256 * 3, vga.palette());
        }
    }
    return most >= 0;
}

bool have(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The frame scaled to width x height as the sixel encoder scales it, as a PNG of 256 colours.
std::string write_png(const Vga& vga, int width, int height, const std::string& name) {
    const std::string dir = "/tmp/zoetix-bench-sixel-" + std::to_string(getpid());
    mkdir(dir.c_str(), 0755);
    const std::string ppm = dir + "/" + name + ".ppm", png = dir + "/" + name + ".png";
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p =
                    vga.palette() +
                    vga.pixel(x * Vga::kWidth / width, y * Vga::kHeight / height) * 3;
                for (int k = 0; k < 3; ++k) out.put(static_cast<char>(platform::dac_to_8bit(p[k])));
            }
        }
    }
    const std::string convert = "convert " + ppm + " PNG8:" + png + " 2>/dev/null";
    if (std::system(convert.c_str()) != 0) return "";
    unlink(ppm.c_str());
    return png;
}

// Runs argv to its end; its standard output's size, and the wall time in seconds.
std::pair<std::size_t, double> run_peer(const std::vector<std::string>& argv) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return {0, 0};
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipe_fds[1], 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        ::close(pipe_fds[0]);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    ::close(pipe_fds[1]);
    std::size_t bytes = 0;
    char buf[65536];
    for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) > 0;) bytes += n;
    ::close(pipe_fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0 ? bytes : 0, seconds};
}

enum class Content { noise, busy, sample };

bool draw(Vga& vga, Content c) {
    switch (c) {
        case Content::noise:
            draw_noise(vga);
            return true;
        case Content::busy:
            draw_busy(vga);
            return true;
        case Content::sample:
            return draw_sample(vga);
    }
    return false;
}

void BM_SixelZoetix(benchmark::State& state, Content c) {
    Vga vga;
    if (!draw(vga, c)) {
        state.SkipWithError("the sample a.fli is not there");
        return;
    }
    std::string out;
    for (auto _ : state) {
        out.clear();
        platform::append_sixel(out, vga, kWidth, kHeight);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}

// The peer's command for a PNG: img2sixel as it is; chafa told the picture's size in cells
// of one pixel square, so that its picture is 512x384 too.
std::vector<std::string> peer_command(const std::string& peer, const std::string& png, int width,
                                      int height) {
    if (peer == "img2sixel") return {"img2sixel", png};
    return {"chafa",  "-f",
            "sixels", "--font-ratio=1",
            "-s",     std::to_string(width / 8) + "x" + std::to_string(height / 8),
            png};
}

void BM_SixelPeer(benchmark::State& state, const char* peer, Content c) {
    if (!have(peer)) {
        const std::string why = std::string(peer) + " is not installed (Debian: " +
                                (std::string(peer) == "img2sixel" ? "libsixel-bin" : "chafa") + ")";
        state.SkipWithError(why.c_str());
        return;
    }
    if (!have("convert")) {
        state.SkipWithError("convert is not installed (Debian: imagemagick)");
        return;
    }
    Vga vga;
    if (!draw(vga, c)) {
        state.SkipWithError("the sample a.fli is not there");
        return;
    }
    const std::string png = write_png(vga, kWidth, kHeight, "frame");
    Vga tiny_vga;
    draw_noise(tiny_vga);
    const std::string tiny = write_png(tiny_vga, 8, 6, "tiny");
    if (png.empty() || tiny.empty()) {
        state.SkipWithError("the PNG could not be written");
        return;
    }
    double startup = 0;
    for (int i = 0; i < 3; ++i) startup += run_peer(peer_command(peer, tiny, 8, 6)).second / 3;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto [n, seconds] = run_peer(peer_command(peer, png, kWidth, kHeight));
        bytes = n;
        state.SetIterationTime(seconds);
    }
    if (bytes == 0) state.SkipWithError("the peer wrote nothing");
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["startup_ms"] = startup * 1000;
    unlink(png.c_str());
    unlink(tiny.c_str());
}

#define ZOETIX_SIXEL_CONTENT(content)                                                   \
    BENCHMARK_CAPTURE(BM_SixelZoetix, content, Content::content)                        \
        ->Unit(benchmark::kMillisecond)                                                 \
        ->Repetitions(5);                                                               \
    BENCHMARK_CAPTURE(BM_SixelPeer, img2sixel_##content, "img2sixel", Content::content) \
        ->Unit(benchmark::kMillisecond)                                                 \
        ->UseManualTime()                                                               \
        ->Iterations(5)                                                                 \
        ->Repetitions(3);                                                               \
    BENCHMARK_CAPTURE(BM_SixelPeer, chafa_##content, "chafa", Content::content)         \
        ->Unit(benchmark::kMillisecond)                                                 \
        ->UseManualTime()                                                               \
        ->Iterations(5)                                                                 \
        ->Repetitions(3)

ZOETIX_SIXEL_CONTENT(noise);
ZOETIX_SIXEL_CONTENT(busy);
ZOETIX_SIXEL_CONTENT(sample);

}  // namespace
