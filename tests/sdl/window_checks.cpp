/*
 * Works out the colours a window should show and checks screenshots against them. An expected
 * picture is kept at source size; its place in the window is computed from the screenshot's own
 * dimensions, so the same picture serves at any window size. Each source pixel is then looked up
 * at one screen position and compared with a small tolerance. Since a window draws in its own
 * time, tests poll with such a comparison as the condition and repeat it on the final shot to
 * describe what differs.
 */
#include "window_checks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace zoetix::testing {

std::uint32_t vga_text_colour(int index) {
    // Each component is 0, 0xAA, or 0x55 more with intensity; brown's green is halved.
    index &= 15;
    std::uint32_t lo = (index & 8) ? 0x55 : 0;
    std::uint32_t r = ((index & 4) ? 0xAA : 0) + lo;
    std::uint32_t g = ((index & 2) ? 0xAA : 0) + lo;
    std::uint32_t b = ((index & 1) ? 0xAA : 0) + lo;
    if (index == 6) g = 0x55;
    return (r << 16) | (g << 8) | b;
}

Picture text_picture(const std::function<platform::Cell(int col, int row)>& cells,
                     const platform::sdl::CellFont& font) {
    Picture p;
    p.width = 80 * font.width();
    p.height = 25 * font.height();
    p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            platform::Cell c = cells(x / font.width() + 1, y / font.height() + 1);
            // Bit 0 of a font row is the leftmost pixel of the glyph, hence the shift by the
            // column within the cell.
            bool on = (font.row(c.ch, y % font.height()) >> (x % font.width())) & 1;
            p.pixels[y * p.width + x] = vga_text_colour(on ? c.attr & 15 : (c.attr >> 4) & 7);
        }
    }
    return p;
}

Area picture_area(int source_w, int window_w, int window_h) {
    // A width w takes a height of 3w / 4, so the second term is the largest scale whose height
    // fits. For 320 in 1000 x 740 both terms give 3: an area of 960 x 720 at (20, 10). A window
    // too small for one copy still gets scale 1.
    int scale = std::min(window_w / source_w, window_h * 4 / (source_w * 3));
    int w = source_w * std::max(scale, 1);
    int h = w * 3 / 4;
    return Area{(window_w - w) / 2, (window_h - h) / 2, w, h};
}

std::uint32_t shown_at(const Picture& want, const Screenshot& shot, int x, int y) {
    Area a = picture_area(want.width, shot.width, shot.height);
    // The doubled terms find the pixel's centre in whole numbers: for 200 rows shown on 480, row
    // 100 lands on 201 * 480 / 400 = 241.
    int sx = a.x + ((2 * x + 1) * a.w) / (2 * want.width);
    int sy = a.y + ((2 * y + 1) * a.h) / (2 * want.height);
    return shot.at(sx, sy);
}

bool same_colour(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16}) {
        int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        // Each channel may be off by up to 3, so 0xAA matches 0xAD but not 0xAE.
        if (std::abs(ca - cb) > 3) return false;
    }
    return true;
}

std::vector<Mismatch> mismatches(const Picture& want, const Screenshot& shot,
                                 const std::function<bool(int x, int y)>& include) {
    std::vector<Mismatch> found;
    // The first and last rows are left out because they lack a neighbour above or below to compare
    // with.
    for (int y = 1; y + 1 < want.height; ++y) {
        for (int x = 0; x < want.width; ++x) {
            std::uint32_t c = want.at(x, y);
            if (want.at(x, y - 1) != c || want.at(x, y + 1) != c || !include(x, y)) continue;
            std::uint32_t got = shown_at(want, shot, x, y);
            if (!same_colour(got, c)) found.push_back(Mismatch{x, y, c, got});
        }
    }
    return found;
}

std::string describe(const std::vector<Mismatch>& found, std::size_t at_most) {
    std::string s = std::to_string(found.size()) + " pixels differ";
    for (std::size_t i = 0; i < found.size() && i < at_most; ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "; (%d,%d) want %06X got %06X", found[i].x, found[i].y,
                      found[i].want, found[i].got);
        s += line;
    }
    return s;
}

Screenshot screenshot_until(XSession& x, unsigned long window,
                            const std::function<bool(const Screenshot&)>& done,
                            std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    Screenshot last;
    for (;;) {
        // A failed screenshot is retried until the deadline. The clock is checked after the
        // attempt, so even a zero timeout tries once; if no attempt succeeds, the result is a
        // default Screenshot.
        if (auto shot = x.screenshot(window)) {
            last = std::move(*shot);
            if (done(last)) return last;
        }
        if (std::chrono::steady_clock::now() >= end) return last;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
}

}  // namespace zoetix::testing
