// Entry point of every test program: the environment a test run needs (GL
// offscreen, OpenAL without a device, Qt offscreen, where the built game
// folder and the sources are), unless the caller set it already.
#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GRUMLET_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define GRUMLET_TEST_ASAN 1
#endif

#ifdef GRUMLET_TEST_ASAN
#include <dlfcn.h>

// The software GL driver keeps state for the whole process in its own
// globals. When the last GL context closes, the driver is unloaded and the
// leak check at exit can no longer see that memory, nor tell whose it is.
// Keeping the driver loaded in the sanitizer build lets the check see it;
// tests/lsan.supp names the driver for what it still holds at exit.
static void KeepGlDriverLoaded() {
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_LAZY | RTLD_NODELETE);
}
#endif

int main(int argc, char** argv) {
#ifdef GRUMLET_TEST_ASAN
    KeepGlDriverLoaded();
#endif
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("GRUMLET_DIST", GRUMLET_DIST_DIR, 0);
    setenv("GRUMLET_SOURCE", GRUMLET_SOURCE_DIR, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
