// Keyboard and mouse of one play frame: speed changes and requests for the
// hero, pause on Escape, and the debug cursor.
#include "run/RunContext.h"
#include "world/LevelWorld.h"
#include "world/WorldSteps.h"

#include <algorithm>

namespace grumlet {

void ReadPlayInput(LevelWorld& w, RunContext& run) {
    THero& hero = w.Hero;
    TControls& c = run.Controls;
    tv::Input& input = *run.InputDevice;
    input.GetMouseMove(c.MouseMoveX, c.MouseMoveY, c.MouseButton1, c.MouseButton2, c.MouseButton3,
                       c.MouseWheel);
    c.KeyUp = input.IsKeyPressed(tv::Key::Up);
    c.KeyLeft = input.IsKeyPressed(tv::Key::Left);
    c.KeyRight = input.IsKeyPressed(tv::Key::Right);
    c.KeyDown = input.IsKeyPressed(tv::Key::Down);

    // Every play frame: the mouse only reports relative movement and never
    // leaves the window.
    input.CentreCursor();

    if (c.MouseButton1 == 0) run.Menu.ClickLatch = false;

    if (input.IsKeyPressed(tv::Key::Space)) {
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

    if (input.IsKeyPressed(tv::Key::Escape) && run.GameState == State::Playing)
        run.GameState = State::Paused;

    if (c.KeyUp && hero.PlayerSpeedY == 0 && !c.KeyDown) hero.JumpRequest = true;
    if (c.KeyLeft && !c.KeyRight) hero.PlayerSpeedX -= 0.05f * run.FrameTime;
    if (c.KeyRight && !c.KeyLeft) hero.PlayerSpeedX += 0.05f * run.FrameTime;
}

void UpdateDebugCursor(LevelWorld& w, const RunContext& run) {
    const TControls& c = run.Controls;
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
