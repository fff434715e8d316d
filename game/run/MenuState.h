// The front end's screen state that outlives a screen: the menu highlight,
// the click and skip latches the play frame also releases, the keyboard and
// controller focus, the intro's progress and which screens' pictures are
// loaded.
#pragma once

#include <cstdint>

namespace grumlet {

// No menu item (under the pointer, or with the focus).
constexpr int32_t kNoMenuItem = 99;

struct TMenuUnit {
    int32_t MenuSelection = 99;
    int32_t PrevMenuSelection = 99;
    bool ClickLatch = false;
    bool NewGameConfirm = false;
    float GameOverTime = 0;
    bool LoadingDisc = false;
    double LastLoadingFrameMs = -1e9;   // wall time of the last loading frame shown
    // Intro.
    float IntroTime = 0;
    float IntroTickNow = 0, IntroTickPrev = 0;
    float IntroZoom = 0, IntroAlpha = 0;
    bool IntroLogoStarted = false;
    int32_t IntroLogo = 0;
    bool SkipLatch = false;
    // Keyboard and controller: the item that has the focus, the screen it
    // belongs to (-1: none since the last play frame), whether the keys drove
    // the last menu frame, and the latch that keeps the key or button that
    // left a menu from acting again in play until it is let go.
    int32_t Focus = kNoMenuItem;
    int32_t FocusScreen = -1;
    bool KeysDrove = false;
    bool PlayKeysLatch = false;
    // Screens (bits of MenuScreen) whose pictures are loaded.
    uint32_t ScreenPicturesLoaded = 0;
};

}  // namespace grumlet
