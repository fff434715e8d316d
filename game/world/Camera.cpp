// The side-on camera: looks ahead of the hero, follows half of his height
// above the ground and eases toward its target.
#include "shell/MainForm.h"

#include <cmath>

namespace grumlet {

namespace {
constexpr float kLookAhead = 7;      // units in front of the hero
constexpr float kMaxCameraY = 19;    // the sky ends above this
constexpr float kMaxLagX = 4;        // caps the horizontal catch-up speed
constexpr float kEaseX = 0.0015f;    // per ms, times the lag
constexpr float kEaseY = 0.003f;
}  // namespace

void TMainForm::Obsluga_Kamery() {
    if (Camera) Camera->SetViewFrustum(CameraFov, 120, 5);

    CameraTargetX = PlayerFacing == 0 ? PlayerX + kLookAhead : PlayerX - kLookAhead;
    if (CameraTargetX - kLookAhead < LevelInfo.MinX) CameraTargetX = LevelInfo.MinX + kLookAhead;
    if (CameraTargetX + kLookAhead > LevelInfo.MaxX) CameraTargetX = LevelInfo.MaxX - kLookAhead;
    CameraLagX = CameraTargetX - CameraX;

    CameraZ = CameraZBase;

    CameraTargetY = PlayerY - PlayerAltitude / 2 + 2;
    if (CameraTargetY > kMaxCameraY) CameraTargetY = kMaxCameraY;
    CameraLagY = CameraTargetY - CameraY;

    if (Settings.Debug == 0 && std::fabs(CameraLagX) > kMaxLagX) CameraLagX = kMaxLagX;

    if (CameraTargetX > CameraX) CameraX += std::fabs(CameraLagX) * kEaseX * FrameTime;
    if (CameraTargetX < CameraX) CameraX -= std::fabs(CameraLagX) * kEaseX * FrameTime;
    if (CameraTargetY > CameraY) CameraY += std::fabs(CameraLagY) * kEaseY * FrameTime;
    if (CameraTargetY < CameraY) CameraY -= std::fabs(CameraLagY) * kEaseY * FrameTime;

    if (Camera) Camera->SetPosition(CameraX, CameraY, CameraZ);
}

}  // namespace grumlet
