/*
 * Tests how a display's reported modes become the launcher's resolution list. BuildModeList keeps
 * 32-bit modes that have a positive size and the desktop's refresh rate and whose aspect ratio
 * falls inside exclusive windows. It caps the list at 99 entries, and when nothing passes it lists
 * the current size alone. PreselectIndex picks the entry to show first. The rest covers
 * TconDesktop enumerating a fixed display, refresh rates derived from XRandR timings, and the
 * single mode reported when no X server is reachable.
 */
#include <gtest/gtest.h>

#include <QByteArray>

#include "DisplayModes.h"
#include "ModeTable.h"
#include "XRandRDisplay.h"
#include "conDesktop.h"

namespace launcher {
namespace {

// Builds a TDevMode in its field order (bits, width, height, refresh), so M(800, 600, 16) is a
// 16-bit mode at 60 Hz.
TDevMode M(int w, int h, int bits = 32, int hz = 60) { return {bits, w, h, hz}; }

// Helper for tests that only compare the shown texts; current supplies the desktop's refresh rate
// and the fallback size.
std::vector<std::string> TextsOf(const std::vector<TDevMode>& modes, TDevMode current) {
    return BuildModeList(modes, current).Texts;
}

TEST(ModeFilter, KeepsAllowedModesInSystemOrder) {
    const std::vector<TDevMode> modes = {
        M(1280, 1024), M(1920, 1080), M(1024, 768), M(1366, 768),  // 5:4, 16:9, 4:3, 16:9
        M(800, 600, 16), M(800, 600, 32, 75),                      // wrong depth, wrong rate
        M(1680, 1050), M(1280, 960), M(1280, 800), M(1280, 720),   // 16:10, 4:3, 16:10, 16:9
        M(0, 768), M(1024, 0),                                      // empty sizes
        M(1024, 768),                                               // reported twice: kept
    };
    // The desktop's 60 Hz is what rejects the 75 Hz 800x600. Duplicates are not merged, so 13
    // modes minus the 4 rejected leave 9.
    const TModeList list = BuildModeList(modes, M(1920, 1080));
    EXPECT_EQ(list.Texts,
              (std::vector<std::string>{"1280 x 1024 32 bit ", "1920 x 1080 32 bit ",
                                        "1024 x 768 32 bit ", "1366 x 768 32 bit ",
                                        "1680 x 1050 32 bit ", "1280 x 960 32 bit ",
                                        "1280 x 800 32 bit ", "1280 x 720 32 bit ",
                                        "1024 x 768 32 bit "}));
    // ListIndex numbers the kept entries one after another, so it matches the position in Texts,
    // not in the input.
    ASSERT_EQ(list.ModeTable.size(), 9u);
    for (size_t i = 0; i < list.ModeTable.size(); ++i)
        EXPECT_EQ(list.ModeTable[i].ListIndex, static_cast<int>(i));
    // 1680x1050 is the seventh input mode but gets index 4, because the two 800x600 modes before
    // it were dropped.
    EXPECT_EQ(list.ModeTable[4], (TModeEntry{1680, 1050, 4}));
    EXPECT_FALSE(list.Fallback);
}

TEST(ModeFilter, AspectBoundsAreExclusive) {
    // 1.24 and 1.26 themselves fall outside the 5:4 window; 1.25 is inside.
    const auto fallback = [](const TDevMode& mode) {
        // With one mode and a 1x1 current size, Fallback is true exactly when that one mode was
        // rejected.
        return BuildModeList({mode}, M(1, 1)).Fallback;
    };
    EXPECT_TRUE(fallback(M(124, 100)));
    EXPECT_TRUE(fallback(M(126, 100)));
    EXPECT_EQ(TextsOf({M(125, 100)}, M(1, 1)), std::vector<std::string>{"125 x 100 32 bit "});
    // 16:10 is 1.6; 161x100 (1.61) already lies outside its window, while 160x100 passes.
    EXPECT_TRUE(fallback(M(161, 100)));
    EXPECT_EQ(TextsOf({M(160, 100)}, M(1, 1)), std::vector<std::string>{"160 x 100 32 bit "});
    // 16:9: 1.76 and 1.79 themselves are out; 2560 x 1080 (2.37) is no 16:9.
    EXPECT_TRUE(fallback(M(176, 100)));
    EXPECT_TRUE(fallback(M(179, 100)));
    EXPECT_EQ(TextsOf({M(177, 100)}, M(1, 1)), std::vector<std::string>{"177 x 100 32 bit "});
    // 2560 / 1080 is about 2.37, which matches no window.
    EXPECT_TRUE(fallback(M(2560, 1080)));
}

TEST(ModeFilter, RefreshRateMustMatchTheDesktop) {
    // Both modes are 1024x768; only the one at the desktop's 75 Hz survives, and it gets ListIndex
    // 0.
    const TModeList list = BuildModeList({M(1024, 768, 32, 60), M(1024, 768, 32, 75)},
                                         M(1280, 1024, 32, 75));
    ASSERT_EQ(list.ModeTable.size(), 1u);
    EXPECT_EQ(list.ModeTable[0], (TModeEntry{1024, 768, 0}));
}

TEST(ModeFilter, StopsAtNinetyNineEntries) {
    // 150 identical modes come before the different one, so the list fills to 99 with copies and
    // never reaches 1280x1024. The last entry is still 1024x768, at index 98.
    std::vector<TDevMode> modes(150, M(1024, 768));
    modes.push_back(M(1280, 1024));
    const TModeList list = BuildModeList(modes, M(1024, 768));
    EXPECT_EQ(list.ModeTable.size(), 99u);
    EXPECT_EQ(list.Texts.size(), 99u);
    EXPECT_EQ(list.ModeTable.back(), (TModeEntry{1024, 768, 98}));
}

TEST(ModeFilter, NothingPassingGivesTheCurrentSizeAsFallback) {
    // The only mode is rejected for its aspect ratio, yet the current 2560x1080 becomes the single
    // entry without passing the filter.
    const TModeList list = BuildModeList({M(2560, 1080)}, M(2560, 1080));
    EXPECT_TRUE(list.Fallback);
    EXPECT_EQ(list.Texts, std::vector<std::string>{"2560 x 1080 32 bit "});
    EXPECT_EQ(list.ModeTable, std::vector<TModeEntry>{(TModeEntry{2560, 1080, 0})});
    // The saved 800x600 is not in the list and the desktop rule is skipped, so preselection lands
    // on index 0.
    EXPECT_EQ(PreselectIndex(list, 800, 600, 2560, 1080), 0);
}

TEST(ConDesktop, EnumModesStopsAtTheEndOrARefreshRateOfOne) {
    // TFixedDisplay takes the modes to report, then the current mode.
    const TFixedDisplay plain({M(1024, 768), M(1280, 1024)}, M(1280, 1024));
    const TconDesktop a(plain);
    EXPECT_EQ(a.ModeCount(), 2);
    EXPECT_EQ(a.GetMode(1), M(1280, 1024));
    // Asking past the end yields a default-constructed TDevMode.
    EXPECT_EQ(a.GetMode(2), TDevMode{});
    EXPECT_EQ(a.GetCurrentMode(), M(1280, 1024));

    // Enumeration stops at the 1 Hz mode, so the 1280x1024 after it is never collected.
    const TFixedDisplay stops({M(1024, 768), M(800, 600, 32, 1), M(1280, 1024)}, M(1024, 768));
    EXPECT_EQ(TconDesktop(stops).Modes, std::vector<TDevMode>{M(1024, 768)});

    // A first mode at 1 Hz leaves nothing: the list is the fallback alone.
    const TFixedDisplay first({M(1024, 768, 32, 1), M(1280, 1024)}, M(1366, 768));
    const TconDesktop c(first);
    EXPECT_EQ(c.ModeCount(), 0);
    // The 1366x768 current mode becomes the fallback entry although it was never enumerated.
    EXPECT_EQ(BuildModeList(c.Modes, c.GetCurrentMode()).Texts,
              std::vector<std::string>{"1366 x 768 32 bit "});
}

TEST(ModePreselect, SavedSizeThenDesktopSizeThenFirst) {
    // The current mode is 1x1 at 60 Hz, so all four modes pass and 1024x768 appears at indexes 0
    // and 2.
    const TModeList list =
        BuildModeList({M(1024, 768), M(1280, 1024), M(1024, 768), M(1680, 1050)}, M(1, 1, 32, 60));
    struct Case {
        // In order: the saved res_x and res_y, the desktop width and height, and the index
        // expected.
        int resX, resY, deskW, deskH, expected;
    } cases[] = {
        {1024, 768, 1680, 1050, 2},  // the last entry of the saved size
        {800, 600, 1024, 768, 0},    // saved size not offered: the first entry
        {1280, 0, 1024, 768, 0},     // one value set is enough to skip the desktop rule
        {0, 0, 1024, 768, 2},        // nothing saved: the last entry of the desktop's size
        {0, 0, 1680, 1050, 3},
        {0, 0, 1920, 1080, 0},       // desktop size not offered: the first entry
    };
    // The streamed text names the failing case, since the loop has no per-case test name.
    for (const Case& c : cases)
        EXPECT_EQ(PreselectIndex(list, c.resX, c.resY, c.deskW, c.deskH), c.expected)
            << c.resX << "x" << c.resY << " on " << c.deskW << "x" << c.deskH;
}

TEST(XRandRTimings, RefreshIsDotClockOverTotalsRounded) {
    // 108000000 / (1688 * 1066) = 108000000 / 1799408 = 60.02, rounded to 60; the next line gives
    // 75.02, rounded to 75.
    EXPECT_EQ(RefreshFromTimings(108000000, 1688, 1066, false, false), 60);  // 1280x1024@60
    EXPECT_EQ(RefreshFromTimings(135000000, 1688, 1066, false, false), 75);
    EXPECT_EQ(RefreshFromTimings(148500000, 2200, 1125, false, false), 60);  // 1920x1080@60
    // 146250000 / (2240 * 1089) = 146250000 / 2439360 = 59.95, which rounds up to 60.
    EXPECT_EQ(RefreshFromTimings(146250000, 2240, 1089, false, false), 60);  // 59.95 Hz
    // Zero totals give 0 rather than a division by zero.
    EXPECT_EQ(RefreshFromTimings(0, 0, 0, false, false), 0);  // a virtual server's mode
    // 74250000 / (2200 * 1125) = 30; the last flag, set as for 1080i, doubles this to 60.
    EXPECT_EQ(RefreshFromTimings(74250000, 2200, 1125, false, true), 60);    // 1080i
    // A depth of 24 is reported as 32 bits per pixel; 16 stays 16.
    EXPECT_EQ(BitsForDepth(24), 32);
    EXPECT_EQ(BitsForDepth(16), 16);
}

TEST(DisplayModes, WithoutAnXServerTheCurrentScreenModeIsTheOnlyMode) {
    // DISPLAY is cleared only around OpenPrimaryDisplay and put back right after, so later tests
    // in the process still see it.
    const QByteArray saved = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    const auto display = OpenPrimaryDisplay();
    if (!saved.isEmpty()) qputenv("DISPLAY", saved);
    const TconDesktop desktop(*display);
    const TDevMode current = desktop.GetCurrentMode();
    EXPECT_GT(current.PelsWidth, 0);
    EXPECT_GT(current.PelsHeight, 0);
    EXPECT_EQ(current.BitsPerPel, 32);
    // The one mode enumerated is the current one.
    EXPECT_EQ(desktop.Modes, std::vector<TDevMode>{current});
}

}  // namespace
}  // namespace launcher
