// The key parser's cost per byte of input, whatever the bytes: keys, sequences, and a
// sequence that never ends. Each input is fed in reads as the terminal backend makes them;
// the time per byte must not grow with the input's length.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/terminal/key_parser.h"

namespace {

using platform::KeyParser;

void feed_all(benchmark::State& state, const std::string& input, std::size_t read_size) {
    for (auto _ : state) {
        KeyParser parser;
        std::size_t keys = 0;
        for (std::size_t i = 0; i < input.size(); i += read_size) {
            KeyParser::Output out;
            parser.feed(input.data() + i, std::min(read_size, input.size() - i), out);
            keys += out.keys.size();
        }
        benchmark::DoNotOptimize(keys);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

std::string repeated(const std::string& unit, std::size_t size) {
    std::string s;
    while (s.size() < size) s += unit;
    return s;
}

// ESC [ and then digits for ever (the argument: MB of them), in reads of 4 KB.
void BM_UnterminatedSequence(benchmark::State& state) {
    const std::string input = "\x1b[" + std::string(state.range(0) << 20, '1');
    feed_all(state, input, 4096);
}
BENCHMARK(BM_UnterminatedSequence)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// The same, a byte a read: a slow line brings a sequence in pieces.
void BM_UnterminatedSequenceByteByByte(benchmark::State& state) {
    const std::string input = "\x1b[" + std::string(state.range(0) << 10, '1');
    feed_all(state, input, 1);
}
BENCHMARK(BM_UnterminatedSequenceByteByByte)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond);

void BM_TypedCharacters(benchmark::State& state) {
    feed_all(state, repeated("zoetix ", state.range(0) << 20), 4096);
}
BENCHMARK(BM_TypedCharacters)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_CursorAndChordSequences(benchmark::State& state) {
    const std::string unit =
        "\x1b[A\x1b[1;5C\x1b[6~\x1b[100;3u\x1bOP\x1b"
        "d";
    feed_all(state, repeated(unit, state.range(0) << 20), 4096);
}
BENCHMARK(BM_CursorAndChordSequences)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
