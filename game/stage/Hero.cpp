/*
 * Per-frame hero movement: speed decays toward zero and is capped by whether he is airborne, rise
 * and fall follow gravity under the jump ceiling, and a standing hero snaps to the floor or starts
 * falling off an edge.
 */
#include "stage/Hero.h"

namespace grumlet {

namespace {
constexpr float kFriction = 0.007f;        // speed lost per ms
constexpr float kGroundSpeedLimit = 2.5f;
constexpr float kAirSpeedLimit = 3;
constexpr float kRiseFactor = 0.004f;      // units per ms per unit of speed
constexpr float kGravity = 0.01f;          // speed lost per ms
constexpr float kMaxFallSpeed = 4.5f;
constexpr float kEdgeDrop = 0.2f;          // a floor further below starts a fall
}  // namespace

void THero::ApplyFriction(float frameTimeMs) {
    if (PlayerSpeedX > 0) {
        PlayerSpeedX -= kFriction * frameTimeMs;
        // Stopping at 0 keeps a long frame from turning him the other way.
        if (PlayerSpeedX < 0) PlayerSpeedX = 0;
    } else if (PlayerSpeedX < 0) {
        PlayerSpeedX += kFriction * frameTimeMs;
        if (PlayerSpeedX > 0) PlayerSpeedX = 0;
    }
}

void THero::LimitRunSpeed() {
    // Any nonzero vertical speed counts as airborne and gets the looser limit.
    const float limit = PlayerSpeedY == 0 ? kGroundSpeedLimit : kAirSpeedLimit;
    if (PlayerSpeedX >= limit) PlayerSpeedX = limit;
    if (PlayerSpeedX <= -limit) PlayerSpeedX = -limit;
}

void THero::MoveVertically(float frameTimeMs) {
    if (PlayerSpeedY == 0) return;
    // Example: speed 2 over a 16 ms frame rises 0.004 × 2 × 16 = 0.128 units.
    PlayerY += kRiseFactor * PlayerSpeedY * frameTimeMs;
    if (PlayerY > PlayerJumpTopY) PlayerY = PlayerJumpTopY;
    PlayerSpeedY -= kGravity * frameTimeMs;
    if (PlayerSpeedY < -kMaxFallSpeed) PlayerSpeedY = -kMaxFallSpeed;
}

void THero::FollowFloor() {
    // A floor over 0.2 below makes the speed -1, so he falls; otherwise the next line snaps him
    // onto the floor.
    if (PlayerSpeedY == 0 && PlayerFloorY + kEdgeDrop < PlayerY) PlayerSpeedY = -1;
    if (PlayerSpeedY == 0) PlayerY = PlayerFloorY;
}

}  // namespace grumlet
