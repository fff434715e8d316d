// The hero of one level as one record: where he is, how he moves, what he
// carries and what he is asking for. A new level starts from THero{} plus the
// level's start values; nothing of a previous level's hero survives.
#pragma once

#include "stage/HeroEvents.h"

#include <cstdint>

namespace grumlet {

struct THero {
    // Position of the sprite's origin; x along the level, y up, z the depth
    // he walks at.
    float PlayerX = 0, PlayerY = 0, PlayerZ = 24.8f;
    float PlayerOldX = 0;   // after this frame's collision step
    float PlayerOldY = 0;   // before this frame's vertical move
    float PlayerSpeedX = 0;   // positive = right
    float PlayerSpeedY = 0;   // exactly 0 = standing on something
    float PlayerFloorY = 0, PlayerTerrainY = 0;
    float PlayerSupportY = 0;   // top of the highest box under him, 0 = none
    int32_t PlayerSurface = 0;
    float PlayerJumpTopY = 100;   // ceiling of the current rise
    float PlayerAltitude = 0;
    int32_t PlayerFacing = 0, PlayerPrevFacing = 0;   // 0 right, 1 left
    float PlayerFootOffset = 1.715f, PlayerHeadOffset = 1.35f, BodyOffset = -0.8f;

    int32_t PlayerHealth = 5;
    int32_t PlayerAmmo = 0;
    bool HasRedKey = false, HasGreenKey = false, HasYellowKey = false;

    // Requests: set by input, hazards and enemies, served by the hero update.
    bool JumpRequest = false, ShootRequest = false, HurtRequest = false;

    bool PlayerKnockback = false;   // hurt hop in progress
    bool PlayerDying = false;       // death delay running
    bool FootstepArmed = false;
    bool CollisionSideHit = false;  // a solid box stopped him this frame
    bool PlayerOnLift = false;

    // What happened to him in this step, for the frame to show and play.
    THeroEvents Events;

    // Screen flash after a hurt, drawn by the HUD.
    float FlashTime = 0, FlashStrength = 0, FlashDuration = 0;

    void Flash(float duration, float strength) {
        FlashTime = duration;
        FlashStrength = strength;
        FlashDuration = duration;
    }

    // Ground friction of one frame: the speed falls toward 0 and stops there.
    void ApplyFriction(float frameTimeMs);
    // Running speed limit: 2.5 on the ground, 3 in the air.
    void LimitRunSpeed();
    // Rise or fall of one frame under gravity, held under the jump ceiling.
    void MoveVertically(float frameTimeMs);
    // After the landing tests: walking off an edge starts a fall, standing
    // follows the floor.
    void FollowFloor();
};

}  // namespace grumlet
