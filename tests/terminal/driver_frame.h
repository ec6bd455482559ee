#pragma once
// A frame of mode 0x13 as the terminal driver reports it ("frame PALETTE PIXELS", in hex),
// with the colours its pixels have on the screen, and the kitty picture a terminal shows
// compared with it.

#include <cstdint>
#include <string>
#include <vector>

#include "fake_terminal.h"

namespace term_test {

struct Frame {
    std::vector<std::uint8_t> palette, pixels;
    std::uint32_t rgb(int x, int y) const {
        const std::uint8_t* p = &palette[pixels[y * 320 + x] * 3];
        auto dac = [](std::uint8_t v) { return std::uint32_t((v << 2) | (v >> 4)); };
        return dac(p[0]) << 16 | dac(p[1]) << 8 | dac(p[2]);
    }
};

inline Frame parse_frame(const std::string& line) {
    Frame f;
    auto hex = [&line](std::size_t i) {
        return static_cast<std::uint8_t>(std::stoi(line.substr(i, 2), nullptr, 16));
    };
    const std::size_t p0 = line.find(' ') + 1;
    for (int i = 0; i < 768; ++i) f.palette.push_back(hex(p0 + 2 * i));
    const std::size_t x0 = p0 + 768 * 2 + 1;
    for (int i = 0; i < 64000; ++i) f.pixels.push_back(hex(x0 + 2 * i));
    return f;
}

// Empty when the last kitty picture is the frame, pixel for pixel, on no more cells than
// the terminal has; else what differs.
inline std::string kitty_difference(const FakeTerminal& t, const Frame& f) {
    const Picture& p = t.last_kitty();
    if (t.kitty_count() == 0) return "no kitty image";
    if (p.width != 320 || p.height != 200) return "not 320x200";
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (p.rgb[y * 320 + x] != f.rgb(x, y)) return "pixel " + std::to_string(x);
        }
    }
    if (p.cells_wide > t.cols() || p.cells_high > t.rows()) return "too large";
    return {};
}

}  // namespace term_test
