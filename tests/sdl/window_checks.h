#pragma once
// What the window should show, worked out from the screen's contents, and the comparison of
// a screenshot with it. The window scales the card's picture by a whole number and stretches
// it to 4:3, blending rows only in height; so a pixel whose neighbours above and below are the
// same colour must appear exactly, at the centre of the area it is scaled to.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/machine/textscreen.h"
#include "platform/sdl/console_font.h"
#include "x_session.h"

namespace zoetix::testing {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[y * width + x]; }
};

struct Area {
    int x, y, w, h;
};

// The 16 text colours as a VGA shows them.
std::uint32_t vga_text_colour(int index);
// The text screen as the card draws it from cells, without blink or cursor.
Picture text_picture(const std::function<platform::Cell(int col, int row)>& cells,
                     const platform::sdl::CellFont& font);
// Where a picture source_w wide goes in a window of window_w x window_h.
Area picture_area(int source_w, int window_w, int window_h);

struct Mismatch {
    int x, y;
    std::uint32_t want, got;
};
// The source pixels (among those include() accepts) that the screenshot does not show.
std::vector<Mismatch> mismatches(const Picture& want, const Screenshot& shot,
                                 const std::function<bool(int x, int y)>& include);
// The screenshot's pixel at the centre of source pixel (x, y).
std::uint32_t shown_at(const Picture& want, const Screenshot& shot, int x, int y);
bool same_colour(std::uint32_t a, std::uint32_t b);
std::string describe(const std::vector<Mismatch>& found, std::size_t at_most = 5);

// Takes screenshots until done(shot) holds or timeout passes; the last screenshot taken.
Screenshot screenshot_until(XSession& x, unsigned long window,
                            const std::function<bool(const Screenshot&)>& done,
                            std::chrono::milliseconds timeout);

}  // namespace zoetix::testing
