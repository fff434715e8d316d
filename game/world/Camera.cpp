// The side-on camera: looks ahead of the hero, follows half of his height
// above the ground and eases toward its target.
#include "run/RunContext.h"
#include "world/LevelWorld.h"
#include "world/WorldSteps.h"

#include <cmath>

namespace grumlet {

namespace {
constexpr float kLookAhead = 7;      // units in front of the hero
constexpr float kMaxCameraY = 19;    // the sky ends above this
constexpr float kMaxLagX = 4;        // caps the horizontal catch-up speed
constexpr float kEaseX = 0.0015f;    // per ms, times the lag
constexpr float kEaseY = 0.003f;
}  // namespace

void UpdateCamera(LevelWorld& w, const RunContext& run) {
    const THero& hero = w.Hero;
    const float frameTime = run.FrameTime;
    if (w.Camera) w.Camera->SetViewFrustum(run.CameraFov, 120, 5);

    w.CameraTargetX = hero.PlayerFacing == 0 ? hero.PlayerX + kLookAhead : hero.PlayerX - kLookAhead;
    if (w.CameraTargetX - kLookAhead < w.LevelInfo.MinX)
        w.CameraTargetX = w.LevelInfo.MinX + kLookAhead;
    if (w.CameraTargetX + kLookAhead > w.LevelInfo.MaxX)
        w.CameraTargetX = w.LevelInfo.MaxX - kLookAhead;
    w.CameraLagX = w.CameraTargetX - w.CameraX;

    w.CameraZ = run.CameraZBase;

    w.CameraTargetY = hero.PlayerY - hero.PlayerAltitude / 2 + 2;
    if (w.CameraTargetY > kMaxCameraY) w.CameraTargetY = kMaxCameraY;
    w.CameraLagY = w.CameraTargetY - w.CameraY;

    if (run.Settings.Debug == 0 && std::fabs(w.CameraLagX) > kMaxLagX) w.CameraLagX = kMaxLagX;

    if (w.CameraTargetX > w.CameraX) w.CameraX += std::fabs(w.CameraLagX) * kEaseX * frameTime;
    if (w.CameraTargetX < w.CameraX) w.CameraX -= std::fabs(w.CameraLagX) * kEaseX * frameTime;
    if (w.CameraTargetY > w.CameraY) w.CameraY += std::fabs(w.CameraLagY) * kEaseY * frameTime;
    if (w.CameraTargetY < w.CameraY) w.CameraY -= std::fabs(w.CameraLagY) * kEaseY * frameTime;

    if (w.Camera) w.Camera->SetPosition(w.CameraX, w.CameraY, w.CameraZ);
}

}  // namespace grumlet
