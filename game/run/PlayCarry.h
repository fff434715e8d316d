// What play carries from one level to the next. Each part belongs to the one
// room that reads and writes it (named beside it); it lives in the run, not
// in the level world, only because a level load must not start it again.
// The title screen's demo puts the whole of it aside and back in one step.
#pragma once

#include "run/PopupFades.h"

#include <cstdint>

namespace grumlet {

// Keyboard, game controller and mouse as the last play frame read them: the
// keys are the player's play keys (config.ini [keys]) or the controller's
// matching buttons.
struct TControls {
    bool KeyUp = false, KeyDown = false, KeyLeft = false, KeyRight = false;
    bool KeyShoot = false, KeyPause = false;
    int32_t MouseMoveX = 0, MouseMoveY = 0;
    int16_t MouseButton1 = 0, MouseButton2 = 0, MouseButton3 = 0;
    int32_t MouseWheel = 0;
};

// The sky: the clouds drift with the wind, which the object pass turns now
// and then; the sway of the plants and the drift of the dust follow it.
struct TSky {
    float CloudOffset = 0;
    float WindTimer = 0;        // seconds since the wind last had its chance to turn
    int32_t WindDirection = 0;  // 0: to the left, 1: to the right
};

// Automatic detail measures the frame rate once a run, over the first play
// frames (the first 120 are let pass while the level settles).
struct TFrameRateProbe {
    bool Done = false;
    int32_t Frames = -120;
    float Sum = 0;
    float MeasuredFps = 0;
};

struct TPlayCarry {
    TControls Controls;          // world: the play frame's input step
    bool GodModeBlink = false;   // world: the god mode's blink phase
    TPopupFades PopupFades;      // actors: the tutorial banners
    TSky Sky;                    // presentation and the play frame
    TFrameRateProbe FrameRate;   // levels: automatic detail
};

}  // namespace grumlet
