// Lifts bob on one shared sine wave, carry their boxes and a hero standing on
// them, puff smoke and hum while the hero is near.
#include "shell/MainForm.h"

#include <algorithm>
#include <cmath>

namespace grumlet {

namespace {
constexpr float kNearDistance = 20;   // lift sound and smoke within this x distance
constexpr float kRideWindow = 0.5f;   // feet within this of the surface ride along
constexpr float kSideMargin = 0.45f;
}  // namespace

void TMainForm::PoruszajPlatformami() {
    PlayerOnLift = false;
    bool liftNear = false;
    const double phase = std::sin(static_cast<double>(Engine->TickCount()) * 0.001);
    const int count = std::min(LiftCount, kMaxLifts);

    for (int k = 1; k <= count; ++k) {
        const TLift& lift = Lifts[k];
        if (lift.ObjectIndex < 0 || lift.ObjectIndex >= static_cast<int>(LevelObjects.size()))
            continue;
        TLevelObject& object = LevelObjects[static_cast<size_t>(lift.ObjectIndex)];
        // A lift whose object had no matching box moves its object only.
        TCollisionBox* box =
            lift.BoxIndex >= 1 && lift.BoxIndex < static_cast<int>(CollisionBoxes.size())
                ? &CollisionBoxes[static_cast<size_t>(lift.BoxIndex)]
                : nullptr;

        const bool near = std::fabs(PlayerX - object.X) < kNearDistance;
        if (near) liftNear = true;

        // Tested against where the box was before this frame's move.
        bool riding = false;
        if (box) {
            const float feet = PlayerY - PlayerFootOffset;
            const float surface = box->Y + box->Thickness;
            riding = box->X - box->Left - kSideMargin < PlayerX &&
                     PlayerX < box->X + box->Right + kSideMargin &&
                     surface - kRideWindow < feet && feet < surface + kRideWindow;
        }

        const float half = lift.Amplitude / 2 * lift.Sign;
        const float h = lift.BaseY + half + static_cast<float>(phase) * half;
        object.Y = h;
        if (box) box->Y = h;

        if (box && riding && PlayerSpeedY == 0) {
            PlayerY = box->Y + box->Thickness + PlayerFootOffset;
            PlayerJumpTopY = PlayerY + 4;
            PlayerOnLift = true;
        }

        // Drawn for every lift, so the random sequence does not depend on
        // where the hero is.
        if (Rng.Random(4) == 0 && near && Particles)
            Particles->Emit("elev_smoke", 1, object.X, h + (box ? box->Thickness : 0.0f), 1.0f,
                            1.0f, tv::Globals::RGBA(1, 1, 1, 1), 1.0f);
    }

    if (!SoundManager) return;
    // A lift sound that was asked for and still does not play cannot play
    // (no sound device, missing file): asking again every frame would only
    // flood the log, so the next try waits until the hero comes back.
    const bool playing = SoundManager->IsSoundPlaying("lift");
    if (playing) LiftSoundRequested = false;
    if (liftNear && !playing && !LiftSoundRequested) {
        Log("aaaaa");
        SoundManager->FadeInSound("lift", 1.0f);
        LiftSoundRequested = true;
    }
    if (!liftNear) {
        if (playing) SoundManager->FadeOutSound("lift", true);
        LiftSoundRequested = false;
    }
}

}  // namespace grumlet
