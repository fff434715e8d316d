// Keyboard and mouse of one play frame: speed changes and requests for the
// hero, pause on Escape, and the debug cursor.
#include "run/RunContext.h"
#include "world/LevelWorld.h"
#include "world/WorldSteps.h"

#include <algorithm>

namespace grumlet {

void ReadPlayInput(LevelWorld& w, RunContext& run) {
    THero& hero = w.Hero;
    TControls& c = run.Play.Controls;
    tv::Input& input = *run.InputDevice;
    const TKeyBindings& keys = run.Settings.Keys;
    input.GetMouseMove(c.MouseMoveX, c.MouseMoveY, c.MouseButton1, c.MouseButton2, c.MouseButton3,
                       c.MouseWheel);
    const auto pad = [&input](int a, int b) { return input.IsPadPressed(a) || input.IsPadPressed(b); };
    // The controller: left stick or d-pad to run, A to jump, X or B to
    // shoot, Start to pause; the d-pad's down blocks a jump like the key (the
    // stick's does not, so that a jump pushed down-right still goes).
    c.KeyUp = input.IsScancodePressed(keys.Jump) || input.IsPadPressed(tv::Pad::A);
    c.KeyLeft = input.IsScancodePressed(keys.Left) || pad(tv::Pad::DpadLeft, tv::Pad::StickLeft);
    c.KeyRight = input.IsScancodePressed(keys.Right) || pad(tv::Pad::DpadRight, tv::Pad::StickRight);
    c.KeyDown = input.IsScancodePressed(keys.Down) || input.IsPadPressed(tv::Pad::DpadDown);
    c.KeyShoot = input.IsScancodePressed(keys.Shoot) || pad(tv::Pad::X, tv::Pad::B);
    c.KeyPause = input.IsScancodePressed(keys.Pause) || input.IsPadPressed(tv::Pad::Start);

    // A menu left by a key or a button: that key or button, still held,
    // neither jumps, shoots nor pauses again until it has been let go.
    run.Menu.FocusScreen = -1;   // a menu shown after play starts on its first item
    bool& latch = run.Menu.PlayKeysLatch;
    if (latch && !c.KeyUp && !c.KeyShoot && !c.KeyPause) latch = false;
    const bool jump = c.KeyUp && !latch, shoot = c.KeyShoot && !latch, pause = c.KeyPause && !latch;

    // Every play frame: the mouse only reports relative movement and never
    // leaves the window.
    input.CentreCursor();

    if (c.MouseButton1 == 0) run.Menu.ClickLatch = false;

    if (shoot) {
        // A shot only from firm ground, and only once the cool-down is over.
        if (GetTimer(run.Status, 0, "shoot").Remaining == 0 && hero.PlayerAmmo > 0 &&
            hero.PlayerSpeedY == 0)
            hero.ShootRequest = true;
        // Out of balls: an empty click, repeated every 0.4 s while held.
        if (GetTimer(run.Status, 0, "shoot").Remaining == 0 && hero.PlayerAmmo == 0) {
            SetTimer(run.Status, 0, "shoot", 0.4f);
            if (run.SoundManager) run.SoundManager->PlaySound("empty", 1.0f);
        }
    }

    if (pause && run.GameState == State::Playing) run.GameState = State::Paused;

    if (jump && hero.PlayerSpeedY == 0 && !c.KeyDown) hero.JumpRequest = true;
    if (c.KeyLeft && !c.KeyRight) hero.PlayerSpeedX -= 0.05f * run.FrameTime;
    if (c.KeyRight && !c.KeyLeft) hero.PlayerSpeedX += 0.05f * run.FrameTime;
}

void UpdateDebugCursor(LevelWorld& w, const RunContext& run) {
    const TControls& c = run.Play.Controls;
    const float sens = 0.01f * static_cast<float>(run.Settings.MouseSens);
    const bool onlyX = run.InputDevice->IsKeyPressed(tv::Key::X);
    const bool onlyY = run.InputDevice->IsKeyPressed(tv::Key::Z);
    if (onlyX) w.CursorOffsetX += static_cast<float>(c.MouseMoveX) * sens;
    if (onlyY) w.CursorOffsetY -= static_cast<float>(c.MouseMoveY) * sens;
    if (!onlyX && !onlyY) {
        w.CursorOffsetX += static_cast<float>(c.MouseMoveX) * sens;
        w.CursorOffsetY -= static_cast<float>(c.MouseMoveY) * sens;
    }
    w.CursorOffsetX = std::clamp(w.CursorOffsetX, -19.0f, 22.0f);
    w.CursorOffsetY = std::clamp(w.CursorOffsetY, -9.0f, 9.0f);
    w.CursorX = w.Hero.PlayerX + w.CursorOffsetX;
    w.CursorY = w.CameraY + w.CursorOffsetY;
}

}  // namespace grumlet
