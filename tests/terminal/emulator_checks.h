#pragma once
// What the tests of real terminal emulators on a private X server share: files that the
// programs in them write, waited for, and screenshots taken once the window is steady and
// kept as PPM files beside the test.

#include <chrono>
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

}  // namespace zoetix::testing
