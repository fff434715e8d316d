// The front end's screen state that outlives a screen: the menu highlight,
// the click and skip latches the play frame also releases, the intro's
// progress and which screens' pictures are loaded.
#pragma once

#include <cstdint>

namespace grumlet {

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
    // Screens (bits of MenuScreen) whose pictures are loaded.
    uint32_t ScreenPicturesLoaded = 0;
};

}  // namespace grumlet
