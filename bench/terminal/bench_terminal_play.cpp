// The terminal backend end to end, through a pseudo-terminal: a play of 210 frames at 70 a
// second, by picture method and content, as the terminal receives it. Contents: a box moving
// over a still background of 64 colours ("box"), the box still and its one colour a new
// palette entry in every frame ("palette"), and the background moving under it, every pixel
// changing as in busy SS2 ("all"). Counters: the bytes a frame; the share of a core the
// program takes (its user and system time over the play's time); "arrived", the frames that
// reached the terminal; and "play_ms", how long the program took for the play, 3000 when it
// kept time. Each frame carries its number in the colour of a block at its top left corner
// (see the terminal driver), which sixel and kitty pictures are read back for; for blocks,
// "arrived" counts bursts of output after a pause of 4 ms (the frames are 14.3 ms apart). The
// terminal here reads at once and answers the start-up queries as a terminal with sixel and kitty
// graphics does.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "pty_play.h"

namespace {

constexpr int kFrames = 210;  // as the driver's busy play has

const char* report_path() {
    static const std::string path =
        "/tmp/zoetix-bench-play-" + std::to_string(getpid()) + ".report";
    return path.c_str();
}

// A 6-bit DAC component as the terminal is told it: 8 bits, and for sixel a percentage.
int dac_8bit(int v) {
    return (v << 2) | (v >> 4);
}
int dac_percent(int v) {
    return (dac_8bit(v) * 100 + 127) / 255;
}

// The frame numbers that the pictures in a terminal's input carry, as they come.
class FrameMarks {
  public:
    explicit FrameMarks(bool sixel) : sixel_(sixel) {}
    // Quick, so that the reader keeps up: only the first bytes of a string are kept, which
    // hold a sixel picture's registers and a kitty command's keys and first pixels.
    void feed(std::string_view bytes) {
        std::size_t i = 0;
        while (i < bytes.size()) {
            if (!in_string_) {
                if (escape_ && (bytes[i] == 'P' || bytes[i] == '_')) {
                    in_string_ = true;
                    string_.assign(1, bytes[i++]);
                    escape_ = false;
                    continue;
                }
                escape_ = false;
                const void* esc = std::memchr(bytes.data() + i, '\x1b', bytes.size() - i);
                if (esc == nullptr) return;
                i = static_cast<std::size_t>(static_cast<const char*>(esc) - bytes.data()) + 1;
                escape_ = true;
                continue;
            }
            // In a string: up to its ESC \, keeping at most kKept bytes.
            if (escape_) {
                escape_ = false;
                if (bytes[i] == '\\') {
                    ++i;
                    in_string_ = false;
                    take(string_);
                    continue;
                }
            }
            const void* esc = std::memchr(bytes.data() + i, '\x1b', bytes.size() - i);
            const std::size_t end =
                esc == nullptr
                    ? bytes.size()
                    : static_cast<std::size_t>(static_cast<const char*>(esc) - bytes.data());
            if (string_.size() < kKept) {
                string_.append(bytes.data() + i, std::min(end - i, kKept - string_.size()));
            }
            i = end;
            if (esc != nullptr) {
                escape_ = true;
                ++i;
            }
        }
    }
    // Frames seen, each once.
    int count() const { return count_; }

  private:
    void seen(int n) {
        if (n != last_) ++count_;
        last_ = n;
    }
    void take(const std::string& s) {
        if (sixel_ && s[0] == 'P') {
            // A register of the mark's colour: blue 0 and red at most that of 3.
            for (std::size_t at = s.find('#'); at != std::string::npos; at = s.find('#', at + 1)) {
                int reg, r, g, b;
                if (std::sscanf(s.c_str() + at, "#%d;2;%d;%d;%d", &reg, &r, &g, &b) != 4) continue;
                if (b != 0 || r > dac_percent(3)) continue;
                int n = -1;
                for (int hi = 0; hi < 4; ++hi) {
                    for (int lo = 0; lo < 64; ++lo) {
                        if (dac_percent(hi) == r && dac_percent(lo) == g) n = hi * 64 + lo;
                    }
                }
                if (n >= 0) seen(n);
            }
        } else if (!sixel_ && s.size() > 2 && s[0] == '_' && s[1] == 'G') {
            const std::size_t semi = s.find(';');
            if (semi == std::string::npos) return;
            const std::string control = s.substr(2, semi - 2);
            if (control.find("a=") != std::string::npos) control_ = control;
            if (control.find("a=") != std::string::npos) data_ = s.substr(semi + 1);
            if (control.find("m=1") != std::string::npos) return;
            // A whole image, or an edit that begins at the top left corner.
            const bool corner = control_.find("a=T") != std::string::npos ||
                                (control_.find(",x=0,") != std::string::npos &&
                                 control_.find(",y=0,") != std::string::npos);
            if (!corner) return;
            const std::string raw = inflated(base64_decoded(data_));
            if (raw.size() < 3) return;
            const int r = static_cast<unsigned char>(raw[0]),
                      g = static_cast<unsigned char>(raw[1]),
                      b = static_cast<unsigned char>(raw[2]);
            if (b == 0 && r <= dac_8bit(3)) seen((r >> 2) * 64 + (g >> 2));
        }
    }
    static std::string base64_decoded(const std::string& in) {
        std::string out;
        unsigned v = 0;
        int bits = 0;
        for (char c : in) {
            int d = c >= 'A' && c <= 'Z'   ? c - 'A'
                    : c >= 'a' && c <= 'z' ? c - 'a' + 26
                    : c >= '0' && c <= '9' ? c - '0' + 52
                    : c == '+'             ? 62
                    : c == '/'             ? 63
                                           : -1;
            if (d < 0) continue;
            v = v << 6 | static_cast<unsigned>(d);
            bits += 6;
            if (bits >= 8) {
                bits -= 8;
                out += static_cast<char>((v >> bits) & 255);
            }
        }
        return out;
    }
    // The first bytes of zlib data: the first pixel is all that is read.
    static std::string inflated(const std::string& in) {
        std::string out(64, '\0');
        z_stream z{};
        if (inflateInit(&z) != Z_OK) return "";
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z.avail_in = static_cast<uInt>(in.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        inflate(&z, Z_SYNC_FLUSH);
        out.resize(out.size() - z.avail_out);
        inflateEnd(&z);
        return out;
    }

    static constexpr std::size_t kKept = 8192;
    bool sixel_;
    bool escape_ = false, in_string_ = false;
    std::string string_, control_, data_;
    int last_ = -1, count_ = 0;
};

// The pause in the output that ends one frame's burst of output.
constexpr auto kPause = std::chrono::milliseconds(4);

struct Run {
    std::size_t bytes = 0;
    int arrived = 0;
    double play_ms = 0;
    double cpu_seconds = 0, system_seconds = 0, wall_seconds = 0;
    bool ok = false;
};

Run play(const std::string& method, const std::string& content) {
    Run run;
    const std::string report_file = report_path();
    pty_play::Driver driver =
        pty_play::start({"busy", "--graphics=" + method, "--content=" + content, "3"},
                        open(report_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
    if (driver.pid < 0) return run;
    const int master = driver.master;
    char buf[65536];
    auto last_read = std::chrono::steady_clock::now();
    FrameMarks marks(method == "sixel");
    pty_play::QueryAnswers queries;
    int bursts = 0;
    bool counted = false;  // the burst being read has been counted
    const std::string picture_start = method == "sixel"   ? "\x1bP"
                                      : method == "kitty" ? "\x1b_G"
                                                          : "\x1b[";
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) break;
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) break;
        run.bytes += static_cast<std::size_t>(n);
        const auto now = std::chrono::steady_clock::now();
        if (now - last_read >= kPause) counted = false;
        last_read = now;
        if (!counted && std::string_view(buf, static_cast<std::size_t>(n)).find(picture_start) !=
                            std::string_view::npos) {
            ++bursts;
            counted = true;
        }
        marks.feed(std::string_view(buf, static_cast<std::size_t>(n)));
        queries.feed(master, std::string_view(buf, static_cast<std::size_t>(n)));
    }
    run.arrived = method == "blocks" ? bursts : marks.count();
    const pty_play::Ended ended = pty_play::wait(driver);
    run.wall_seconds = ended.wall_seconds;
    run.cpu_seconds = ended.user_seconds + ended.system_seconds;
    run.system_seconds = ended.system_seconds;
    run.ok = ended.ok;
    {
        std::ifstream report(report_file);
        for (std::string line; std::getline(report, line);) {
            // "played 210 frames in N ms"
            const std::size_t in = line.find(" in ");
            if (line.rfind("played ", 0) == 0 && in != std::string::npos) {
                run.play_ms = std::stod(line.substr(in + 4));
            }
        }
    }
    unlink(report_file.c_str());
    return run;
}

void BM_PlayThroughPty(benchmark::State& state, const char* method, const char* content) {
    Run run;
    for (auto _ : state) run = play(method, content);
    if (!run.ok) state.SkipWithError("the driver did not play to its end");
    state.counters["bytes_per_frame"] = static_cast<double>(run.bytes) / kFrames;
    state.counters["core_percent"] = 100.0 * run.cpu_seconds / run.wall_seconds;
    state.counters["system_percent"] = 100.0 * run.system_seconds / run.wall_seconds;
    state.counters["arrived"] = run.arrived;
    state.counters["play_ms"] = run.play_ms;
}

#define ZOETIX_PLAY(method, content)                                            \
    BENCHMARK_CAPTURE(BM_PlayThroughPty, method##_##content, #method, #content) \
        ->Iterations(1)                                                         \
        ->Repetitions(3)                                                        \
        ->Unit(benchmark::kSecond)

ZOETIX_PLAY(sixel, box);
ZOETIX_PLAY(sixel, palette);
ZOETIX_PLAY(sixel, all);
ZOETIX_PLAY(kitty, box);
ZOETIX_PLAY(kitty, palette);
ZOETIX_PLAY(kitty, all);
ZOETIX_PLAY(blocks, box);
ZOETIX_PLAY(blocks, palette);
ZOETIX_PLAY(blocks, all);

}  // namespace
