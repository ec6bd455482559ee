/*
 * Checks where layout_for places a picture: 320x200 and 640x400 sources both come out as 4:3,
 * centred, at the largest whole-number scale that fits, or shrunk to fit when not even scale 1
 * does.
 */
#include "platform/sdl/layout.h"

#include <gtest/gtest.h>

namespace platform::sdl {
namespace {

TEST(Layout, WholeNumberScaleStretchedTo4By3AndCentred) {
    // The rectangle is x, y, width, height: 320x200 in 959x720 becomes 640x480 at x = 159, half of
    // 319 rounded down.
    struct Case {
        int src_w, src_h, out_w, out_h;
        Layout want;
    } cases[] = {
        {320, 200, 640, 480, {2, {0, 0, 640, 480}}},
        {640, 400, 640, 480, {1, {0, 0, 640, 480}}},
        {320, 200, 1920, 1080, {4, {320, 60, 1280, 960}}},  // bars left and right
        {640, 400, 1920, 1080, {2, {320, 60, 1280, 960}}},
        {320, 200, 1000, 2000, {3, {20, 640, 960, 720}}},  // bars above and below
        {320, 200, 959, 720, {2, {159, 120, 640, 480}}},   // 3 would not fit across
        {640, 400, 400, 300, {1, {0, 0, 400, 300}}},       // too small: fit the shape
        {640, 400, 500, 300, {1, {50, 0, 400, 300}}},
    };
    for (const auto& c : cases) {
        Layout got = layout_for(c.src_w, c.src_h, c.out_w, c.out_h);
        EXPECT_EQ(got.scale, c.want.scale) << c.src_w << " in " << c.out_w << "x" << c.out_h;
        EXPECT_EQ(got.dest, c.want.dest) << c.src_w << " in " << c.out_w << "x" << c.out_h;
    }
}

}  // namespace
}  // namespace platform::sdl
