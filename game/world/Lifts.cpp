// Lifts bob on one shared sine wave, carry their boxes and a hero standing on
// them, puff smoke and hum while the hero is near.
#include "run/RunContext.h"
#include "world/LevelWorld.h"
#include "world/WorldSteps.h"

#include <algorithm>
#include <cmath>

namespace grumlet {

namespace {
constexpr float kNearDistance = 20;   // lift sound and smoke within this x distance
constexpr float kRideWindow = 0.5f;   // feet within this of the surface ride along
constexpr float kSideMargin = 0.45f;

// The lift's hum: faded in while the hero is near a lift, out when he leaves.
void UpdateLiftSound(LevelWorld& w, RunContext& run, bool liftNear) {
    if (!run.SoundManager) return;
    // A lift sound that was asked for and still does not play cannot play
    // (no sound device, missing file): asking again every frame would only
    // flood the log, so the next try waits until the hero comes back.
    const bool playing = run.SoundManager->IsSoundPlaying("lift");
    if (playing) w.LiftSoundRequested = false;
    if (liftNear && !playing && !w.LiftSoundRequested) {
        run.Log("aaaaa");
        run.SoundManager->FadeInSound("lift", 1.0f);
        w.LiftSoundRequested = true;
    }
    if (!liftNear) {
        if (playing) run.SoundManager->FadeOutSound("lift", true);
        w.LiftSoundRequested = false;
    }
}

}  // namespace

void MoveLifts(LevelWorld& w, RunContext& run) {
    THero& hero = w.Hero;
    hero.PlayerOnLift = false;
    bool liftNear = false;
    const double phase = std::sin(static_cast<double>(run.Engine->TickCount()) * 0.001);
    const int count = std::min(w.LiftCount, kMaxLifts);

    for (int k = 1; k <= count; ++k) {
        const TLift& lift = w.Lifts[k];
        if (lift.ObjectIndex < 0 || lift.ObjectIndex >= static_cast<int>(w.LevelObjects.size()))
            continue;
        TLevelObject& object = w.LevelObjects[static_cast<size_t>(lift.ObjectIndex)];
        // A lift whose object had no matching box moves its object only.
        TCollisionBox* box =
            lift.BoxIndex >= 1 && lift.BoxIndex < static_cast<int>(w.CollisionBoxes.size())
                ? &w.CollisionBoxes[static_cast<size_t>(lift.BoxIndex)]
                : nullptr;

        const bool near = std::fabs(hero.PlayerX - object.X) < kNearDistance;
        if (near) liftNear = true;

        // Tested against where the box was before this frame's move.
        bool riding = false;
        if (box) {
            const float feet = hero.PlayerY - hero.PlayerFootOffset;
            const float surface = box->Y + box->Thickness;
            riding = box->X - box->Left - kSideMargin < hero.PlayerX &&
                     hero.PlayerX < box->X + box->Right + kSideMargin &&
                     surface - kRideWindow < feet && feet < surface + kRideWindow;
        }

        const float half = lift.Amplitude / 2 * lift.Sign;
        const float h = lift.BaseY + half + static_cast<float>(phase) * half;
        object.Y = h;
        if (box) box->Y = h;

        if (box && riding && hero.PlayerSpeedY == 0) {
            hero.PlayerY = box->Y + box->Thickness + hero.PlayerFootOffset;
            hero.PlayerJumpTopY = hero.PlayerY + 4;
            hero.PlayerOnLift = true;
        }

        // Drawn for every lift, so the random sequence does not depend on
        // where the hero is.
        if (run.Rng.Random(4) == 0 && near && w.Particles)
            w.Particles->Emit("elev_smoke", 1, object.X, h + (box ? box->Thickness : 0.0f), 1.0f,
                              1.0f, tv::Globals::RGBA(1, 1, 1, 1), 1.0f);
    }

    UpdateLiftSound(w, run, liftNear);
}

}  // namespace grumlet
