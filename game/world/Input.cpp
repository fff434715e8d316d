// Keyboard and mouse of one play frame: speed changes and requests for the
// hero, pause on Escape, and the debug cursor.
#include "shell/MainForm.h"

#include <algorithm>

namespace grumlet {

void TMainForm::Input() {
    InputDevice->GetMouseMove(MouseMoveX, MouseMoveY, MouseButton1, MouseButton2, MouseButton3,
                              MouseWheel);
    KeyUp = InputDevice->IsKeyPressed(tv::Key::Up);
    KeyLeft = InputDevice->IsKeyPressed(tv::Key::Left);
    KeyRight = InputDevice->IsKeyPressed(tv::Key::Right);
    KeyDown = InputDevice->IsKeyPressed(tv::Key::Down);

    // Every play frame: the mouse only reports relative movement and never
    // leaves the window.
    InputDevice->CentreCursor();

    if (MouseButton1 == 0) Menu.ClickLatch = false;

    if (InputDevice->IsKeyPressed(tv::Key::Space)) {
        // A shot only from firm ground, and only once the cool-down is over.
        if (GetTimer(Status, 0, "shoot").Remaining == 0 && PlayerAmmo > 0 && PlayerSpeedY == 0)
            ShootRequest = true;
        // Out of balls: an empty click, repeated every 0.4 s while held.
        if (GetTimer(Status, 0, "shoot").Remaining == 0 && PlayerAmmo == 0) {
            SetTimer(Status, 0, "shoot", 0.4f);
            if (SoundManager) SoundManager->PlaySound("empty", 1.0f);
        }
    }

    if (InputDevice->IsKeyPressed(tv::Key::Escape) && GameState == State::Playing)
        GameState = State::Paused;

    if (KeyUp && PlayerSpeedY == 0 && !KeyDown) JumpRequest = true;
    if (KeyLeft && !KeyRight) PlayerSpeedX -= 0.05f * FrameTime;
    if (KeyRight && !KeyLeft) PlayerSpeedX += 0.05f * FrameTime;
}

void TMainForm::UpdateDebugCursor() {
    const float sens = 0.01f * static_cast<float>(Settings.MouseSens);
    const bool onlyX = InputDevice->IsKeyPressed(tv::Key::X);
    const bool onlyY = InputDevice->IsKeyPressed(tv::Key::Z);
    if (onlyX) CursorOffsetX += static_cast<float>(MouseMoveX) * sens;
    if (onlyY) CursorOffsetY -= static_cast<float>(MouseMoveY) * sens;
    if (!onlyX && !onlyY) {
        CursorOffsetX += static_cast<float>(MouseMoveX) * sens;
        CursorOffsetY -= static_cast<float>(MouseMoveY) * sens;
    }
    CursorOffsetX = std::clamp(CursorOffsetX, -19.0f, 22.0f);
    CursorOffsetY = std::clamp(CursorOffsetY, -9.0f, 9.0f);
    CursorX = PlayerX + CursorOffsetX;
    CursorY = CameraY + CursorOffsetY;
}

}  // namespace grumlet
