// Stands in for the tests in real xterm and kitty windows where they cannot be built, so that
// the run says what to install instead of leaving them out unseen.

#include <gtest/gtest.h>

TEST(TerminalEmulators, NeedTheX11DevelopmentFiles) {
    GTEST_SKIP() << "the xterm and kitty tests are not built: the X11 development files are "
                    "missing (install libx11-dev)";
}
