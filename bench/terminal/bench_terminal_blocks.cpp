// Colour blocks where every cell changes each frame, beside chafa's half blocks of the
// same frames at the same size and colour depth (`chafa -f symbols --symbols vhalf
// --stretch`, Debian's chafa, run here only). The content: busy pixels whose palette
// changes every frame, on a terminal of 80x25 cells of 10x20 pixels. Counters: "bytes",
// what the renderer writes a frame over one whole cycle of the palette (64 frames, each
// after the one before it); "chafa_bytes", what chafa writes for the same frames, each on
// its own.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/machine/vga.h"
#include "platform/terminal/block_renderer.h"
#include "platform/terminal/colours.h"
#include "platform/terminal/picture_layout.h"

namespace {

using platform::Vga;

constexpr int kCols = 80, kRows = 25;
constexpr platform::CellSize kCell{10, 20};
// The frames whose bytes are counted, on both sides: the palette's whole cycle, after which
// the frames come again.
constexpr int kFrames = 64;

void draw_frame(Vga& vga, int n) {
    for (int i = 0; i < 256; ++i) {
        vga.palette()[i * 3] = static_cast<std::uint8_t>((i + n * 5) % 64);
        vga.palette()[i * 3 + 1] = static_cast<std::uint8_t>((i * 7 + n * 3) % 64);
        vga.palette()[i * 3 + 2] = static_cast<std::uint8_t>((63 - i / 4 + n) % 64);
    }
    std::uint32_t seed = 12345;
    for (int y = 0; y < Vga::kHeight; ++y) {
        for (int x = 0; x < Vga::kWidth; ++x) {
            seed = seed * 1103515245u + 12345u;
            // Smooth areas with noise over them, as a busy scene's shading is.
            vga.pixels()[y * Vga::kWidth + x] =
                static_cast<std::uint8_t>((x / 4 + y / 3) * 3 + ((seed >> 16) & 7));
        }
    }
    vga.changed();
}

// The frame as chafa sees it: the 320x200 picture stretched to the 4:3 shape it is shown in.
std::string write_ppm(const Vga& vga, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n320 240\n255\n";
    for (int y = 0; y < 240; ++y) {
        const std::uint8_t* row = vga.pixels() + (y * Vga::kHeight / 240) * Vga::kWidth;
        for (int x = 0; x < Vga::kWidth; ++x) {
            const std::uint8_t* c = vga.palette() + row[x] * 3;
            const char rgb[3] = {static_cast<char>(platform::dac_to_8bit(c[0])),
                                 static_cast<char>(platform::dac_to_8bit(c[1])),
                                 static_cast<char>(platform::dac_to_8bit(c[2]))};
            out.write(rgb, 3);
        }
    }
    return path;
}

// chafa's bytes for a frame; -1 where chafa is not installed.
long chafa_bytes(const Vga& vga, const platform::PictureLayout& l, const char* colours) {
    const std::string ppm =
        write_ppm(vga, "/tmp/bench_blocks_" + std::to_string(getpid()) + ".ppm");
    const std::string command = "chafa -f symbols --symbols vhalf --stretch --animate=off -c " +
                                std::string(colours) + " -s " + std::to_string(l.cols) + "x" +
                                std::to_string(l.rows) + " '" + ppm + "' 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return -1;
    long n = 0;
    char buf[65536];
    for (std::size_t got; (got = fread(buf, 1, sizeof buf, p)) > 0;) n += static_cast<long>(got);
    const int status = pclose(p);
    std::remove(ppm.c_str());
    return status == 0 ? n : -1;
}

void blocks(benchmark::State& state, platform::ColourDepth depth, const char* chafa_colours) {
    const auto l = platform::fit_cells(kCols, kRows, kCell);
    platform::BlockRenderer renderer(depth, true);
    Vga vga;
    vga.set_mode(Vga::kGraphicsMode);
    std::string out;
    draw_frame(vga, 0);
    renderer.render(vga, l, kCols, out);  // the first picture: every later one is a change
    int n = 1;
    for (auto _ : state) {
        state.PauseTiming();
        draw_frame(vga, n++);
        out.clear();
        state.ResumeTiming();
        renderer.render(vga, l, kCols, out);
        benchmark::DoNotOptimize(out.data());
    }
    // The bytes of frames 1 to kFrames, each after the one before it, as a play writes them.
    platform::BlockRenderer counted(depth, true);
    draw_frame(vga, 0);
    out.clear();
    counted.render(vga, l, kCols, out);
    std::size_t bytes = 0;
    long chafa = 0;
    for (int k = 1; k <= kFrames; ++k) {
        draw_frame(vga, k);
        out.clear();
        counted.render(vga, l, kCols, out);
        bytes += out.size();
        if (chafa < 0) continue;
        const long b = chafa_bytes(vga, l, chafa_colours);
        chafa = b < 0 ? -1 : chafa + b;
    }
    state.counters["bytes"] = static_cast<double>(bytes) / kFrames;
    if (chafa < 0) {
        state.SetLabel("chafa is not installed (Debian: chafa)");
    } else {
        state.counters["chafa_bytes"] = static_cast<double>(chafa) / kFrames;
    }
}

void BM_EveryCellBlocksTruecolor(benchmark::State& s) {
    blocks(s, platform::ColourDepth::truecolor, "full");
}
void BM_EveryCellBlocks256(benchmark::State& s) {
    blocks(s, platform::ColourDepth::palette256, "256");
}
void BM_EveryCellBlocks16(benchmark::State& s) {
    blocks(s, platform::ColourDepth::ansi16, "16");
}

BENCHMARK(BM_EveryCellBlocksTruecolor);
BENCHMARK(BM_EveryCellBlocks256);
BENCHMARK(BM_EveryCellBlocks16);

}  // namespace
