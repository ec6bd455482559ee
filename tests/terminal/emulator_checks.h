#pragma once
// What the tests of real terminal emulators on a private X server share: files that the
// programs in them write, waited for, and screenshots taken once the window is steady and
// kept as PPM files beside the test.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "x_session.h"

namespace zoetix::testing {

std::string read_all(const std::string& path);
// Waits until the file holds text, or the time-out.
bool wait_for(const std::string& path, const std::string& text, std::chrono::milliseconds timeout);
void save_ppm(const Screenshot& s, const std::string& path);
// Waits until two screenshots in a row are the same: the terminal has drawn all it got.
std::optional<Screenshot> steady_screenshot(XSession& x, unsigned long window,
                                            std::chrono::milliseconds timeout);

// Where the picture is on a screenshot: the smallest rectangle around every pixel whose
// colour is_picture takes for one of the picture's; x1 < x0 when there is none.
struct PictureArea {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};
PictureArea picture_area(const Screenshot& s, bool (*is_picture)(std::uint32_t colour));

}  // namespace zoetix::testing
