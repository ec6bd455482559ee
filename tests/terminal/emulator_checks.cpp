/*
 * Watches a program in a terminal emulator from outside, by polling a file for a text and by
 * taking screenshots of a window until two in a row agree. Both waits give up at a deadline on the
 * steady clock, so a change of the system time doesn't stretch them. A screenshot can then be
 * searched for the bounds of the picture or saved as a PPM file.
 */
#include "emulator_checks.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

namespace zoetix::testing {

using namespace std::chrono_literals;

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool wait_for(const std::string& path, const std::string& text, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The file is read anew on each turn, and one that can't be opened yet reads as empty, so it
    // is waited for too.
    while (read_all(path).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

void save_ppm(const Screenshot& s, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << s.width << " " << s.height << "\n255\n";
    for (std::uint32_t p : s.pixels) {
        const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8),
                             static_cast<char>(p)};
        out.write(rgb, 3);
    }
}

std::optional<Screenshot> steady_screenshot(XSession& x, unsigned long window,
                                            std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::optional<Screenshot> last = x.screenshot(window);
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(150ms);
        std::optional<Screenshot> now = x.screenshot(window);
        if (last && now && now->pixels == last->pixels) return now;
        last = now;
    }
    return std::nullopt;
}

PictureArea picture_area(const Screenshot& s, bool (*is_picture)(std::uint32_t colour)) {
    // Starts inside out, so that the first matching pixel sets all four edges and x1 stays below
    // x0 when none matches.
    PictureArea a{s.width, s.height, -1, -1};
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            if (!is_picture(s.at(x, y))) continue;
            a.x0 = std::min(a.x0, x);
            a.y0 = std::min(a.y0, y);
            a.x1 = std::max(a.x1, x);
            a.y1 = std::max(a.y1, y);
        }
    }
    return a;
}

}  // namespace zoetix::testing
