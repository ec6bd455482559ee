/*
 * Reports the window tests as one skipped test whose message names the package to install.
 */
#include <gtest/gtest.h>

TEST(SdlWindow, NeedsSdlAndX11) {
#ifdef ZOETIX_NO_X11
    GTEST_SKIP()
        << "the X11 development files are missing (install libx11-dev); the window tests need them";
#else
    GTEST_SKIP() << "built without SDL2 (install libsdl2-dev); the SDL window is not built";
#endif
}
