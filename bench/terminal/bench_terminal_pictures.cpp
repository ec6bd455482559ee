// What the terminal backend writes for each picture of mode 0x13, by method, for a terminal
// of 80x25 cells of 10x20 pixels: an animation of a square moving over a still background,
// the kind of frame a FLIC delta makes. The "bytes" counter is the bytes per frame.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/machine/vga.h"
#include "platform/terminal/block_renderer.h"
#include "platform/terminal/kitty_renderer.h"
#include "platform/terminal/picture_encoders.h"
#include "platform/terminal/picture_layout.h"
#include "platform/terminal/sixel_renderer.h"

namespace {

using platform::Vga;

constexpr int kCols = 80, kRows = 25;
constexpr platform::CellSize kCell{10, 20};

void draw_frame(Vga& vga, int n) {
    for (int i = 0; i < 256; ++i) {
        vga.palette()[i * 3] = static_cast<std::uint8_t>(i / 4);
        vga.palette()[i * 3 + 1] = static_cast<std::uint8_t>((i * 7) % 64);
        vga.palette()[i * 3 + 2] = static_cast<std::uint8_t>(63 - i / 4);
    }
    for (int y = 0; y < Vga::kHeight; ++y) {
        for (int x = 0; x < Vga::kWidth; ++x) {
            vga.pixels()[y * Vga::kWidth + x] = static_cast<std::uint8_t>((x + y) / 3);
        }
    }
    const int sx = (n * 3) % (Vga::kWidth - 40), sy = (n * 2) % (Vga::kHeight - 40);
    for (int y = sy; y < sy + 40; ++y) {
        for (int x = sx; x < sx + 40; ++x) vga.pixels()[y * Vga::kWidth + x] = 255;
    }
    vga.changed();
}

template <typename Present>
void run(benchmark::State& state, Present present) {
    Vga vga;
    vga.set_mode(Vga::kGraphicsMode);
    std::string out;
    int n = 0;
    std::size_t bytes = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        draw_frame(vga, n++);
        out.clear();
        state.ResumeTiming();
        present(vga, out);
        bytes += out.size();
        ++frames;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(frames);
}

// What the backend sends: the cells that changed since the last frame.
void BM_FrameSixel(benchmark::State& state) {
    const auto l = platform::fit_pixels(kCols, kRows, kCell);
    platform::SixelRenderer renderer;
    run(state, [&](const Vga& vga, std::string& out) { renderer.render(vga, l, kCell, out); });
}

// A whole picture, as after a palette change.
void BM_FrameSixelWhole(benchmark::State& state) {
    const auto l = platform::fit_pixels(kCols, kRows, kCell);
    run(state, [&](const Vga& vga, std::string& out) {
        platform::append_sixel(out, vga, l.pixel_width, l.pixel_height);
    });
}

// What the backend sends: edits of the image placed first, where the colours changed.
void BM_FrameKitty(benchmark::State& state) {
    const auto l = platform::fit_cells(kCols, kRows, kCell);
    platform::KittyRenderer renderer;
    run(state, [&](const Vga& vga, std::string& out) { renderer.render(vga, l, out); });
}

// A whole image, as after a resize.
void BM_FrameKittyWhole(benchmark::State& state) {
    const auto l = platform::fit_cells(kCols, kRows, kCell);
    run(state, [&](const Vga& vga, std::string& out) {
        platform::append_kitty(out, vga, l.cols, l.rows);
    });
}

void blocks(benchmark::State& state, platform::ColourDepth depth) {
    const auto l = platform::fit_cells(kCols, kRows, kCell);
    platform::BlockRenderer renderer(depth, true);
    run(state, [&](const Vga& vga, std::string& out) { renderer.render(vga, l, kCols, out); });
}

void BM_FrameBlocksTruecolor(benchmark::State& s) {
    blocks(s, platform::ColourDepth::truecolor);
}
void BM_FrameBlocks256(benchmark::State& s) {
    blocks(s, platform::ColourDepth::palette256);
}

BENCHMARK(BM_FrameSixel);
BENCHMARK(BM_FrameSixelWhole);
BENCHMARK(BM_FrameKitty);
BENCHMARK(BM_FrameKittyWhole);
BENCHMARK(BM_FrameBlocksTruecolor);
BENCHMARK(BM_FrameBlocks256);

}  // namespace
