// What the terminal backend writes for the text screen: a first full draw, and one cursor
// move on the main screen, which rewrites two names (the one left in plain colours, the one
// reached highlighted). The "bytes" counter is what goes to the terminal.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/machine/textscreen.h"
#include "platform/terminal/text_renderer.h"

namespace {

using platform::TextScreen;

constexpr std::uint8_t kName = 0x0F;       // white on black
constexpr std::uint8_t kHighlight = 0x70;  // black on light grey

void write_name(TextScreen& s, int row, std::uint8_t attr) {
    s.set_attr(attr);
    s.gotoxy(1, row);
    s.write("ANIM" + std::to_string(1000 + row) + ".FLC");
}

// A main screen: nineteen names, a frame of text around them.
TextScreen main_screen() {
    TextScreen s;
    for (int row = 1; row <= 19; ++row) write_name(s, row, kName);
    s.set_attr(0x09);
    for (int row = 3; row <= 13; ++row) {
        s.gotoxy(32, row);
        s.put(static_cast<std::uint8_t>("ZOETIX 2.00"[row - 3]));
    }
    s.set_attr(0x0C);
    for (int row = 12; row <= 19; ++row) {
        s.gotoxy(44, row);
        s.write("  O      Play FLI Once");
    }
    s.set_attr(0x07);
    s.gotoxy(40, 21);
    s.write("Use 1-9, PageUp, PageDown, Up, Down,");
    s.set_cursor_shape(0);
    return s;
}

void run(benchmark::State& state, bool truecolor, bool full) {
    TextScreen screen = main_screen();
    platform::TextRenderer renderer(truecolor, true);
    std::string out;
    renderer.render(screen, 0, 0, out);
    int row = 1;
    std::size_t bytes = 0, presents = 0;
    for (auto _ : state) {
        out.clear();
        if (full) {
            renderer.invalidate();
        } else {
            const int next = row % 19 + 1;
            write_name(screen, row, kName);
            write_name(screen, next, kHighlight);
            row = next;
        }
        renderer.render(screen, 0, 0, out);
        bytes += out.size();
        ++presents;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(presents);
}

void BM_CursorMoveTruecolor(benchmark::State& s) {
    run(s, true, false);
}
void BM_CursorMoveAnsi16(benchmark::State& s) {
    run(s, false, false);
}
void BM_FullDrawTruecolor(benchmark::State& s) {
    run(s, true, true);
}
void BM_FullDrawAnsi16(benchmark::State& s) {
    run(s, false, true);
}

BENCHMARK(BM_CursorMoveTruecolor);
BENCHMARK(BM_CursorMoveAnsi16);
BENCHMARK(BM_FullDrawTruecolor);
BENCHMARK(BM_FullDrawAnsi16);

}  // namespace
