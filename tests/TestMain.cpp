// Entry point of every test program: the environment a test run needs (GL
// offscreen, OpenAL without a device, Qt offscreen, where the built game
// folder and the sources are), unless the caller set it already.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("GRUMLET_DIST", GRUMLET_DIST_DIR, 0);
    setenv("GRUMLET_SOURCE", GRUMLET_SOURCE_DIR, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
