// The hero against the level's boxes: solid boxes block from the sides and
// from below, every box can be stood on. Only boxes near the camera count.
#include "progress/Profiles.h"
#include "run/RunContext.h"
#include "world/LevelWorld.h"
#include "world/WorldSteps.h"

#include <algorithm>

namespace grumlet {

namespace {
constexpr float kSideMargin = 0.45f;      // the hero's half width against a box
constexpr float kShrink = 0.1f;           // feet and head tolerance (also the step-up)
constexpr float kSolidWindow = 12.8f;     // solid boxes tested around the camera
constexpr float kPlatformWindow = 16.8f;  // platforms tested around the camera
}  // namespace

void CollideHero(LevelWorld& w, RunContext& run, TProgress& progress) {
    THero& hero = w.Hero;
    hero.CollisionSideHit = false;
    // Goodies are collected before any push-back.
    if (run.Settings.Debug != 1 && w.Goodies) w.Goodies->CheckGoodiePickup(w, progress);
    hero.PlayerSupportY = 0;

    const int count = std::min<int>(w.BoxCount, static_cast<int>(w.CollisionBoxes.size()) - 1);
    const float cameraX = w.CameraX;

    auto insideX = [&hero](const TCollisionBox& b) {
        return b.X - b.Left - kSideMargin < hero.PlayerX && hero.PlayerX < b.X + b.Right + kSideMargin;
    };
    auto nearCamera = [cameraX](const TCollisionBox& b, float window) {
        return cameraX - window < b.X && b.X < cameraX + window;
    };
    // The highest box top below the feet, or at most 0.1 above them.
    auto support = [&hero, &insideX](const TCollisionBox& b) {
        const float top = b.Y + b.Height - b.Thickness;
        if (insideX(b) && top < hero.PlayerY - hero.PlayerFootOffset + kShrink &&
            top > hero.PlayerSupportY) {
            hero.PlayerSupportY = top;
            hero.PlayerSurface = b.Surface;
        }
    };

    for (int i = 1; i <= count; ++i) {
        const TCollisionBox& b = w.CollisionBoxes[static_cast<size_t>(i)];
        if (b.Platform == 0) {
            if (!nearCamera(b, kSolidWindow)) continue;
            const float top = b.Y + b.Height - b.Thickness;
            // Sideways first: walking into the box puts the hero back outside
            // its x range, so the ceiling test below finds nothing.
            if (insideX(b) && hero.PlayerY + hero.PlayerHeadOffset - kShrink > b.Y &&
                top > hero.PlayerY - hero.PlayerFootOffset + kShrink) {
                hero.PlayerSpeedX = 0;
                hero.PlayerX = hero.PlayerOldX;
                SetAnimSpeed(run.Animation, 0, 0);
                hero.CollisionSideHit = true;
            }
            if (insideX(b) && hero.PlayerY + hero.PlayerHeadOffset - kShrink >= b.Y &&
                top >= hero.PlayerY - hero.PlayerFootOffset + kShrink) {
                hero.PlayerSpeedY = -0.1f;
                hero.PlayerY = hero.PlayerOldY;
                SetAnimSpeed(run.Animation, 0, 0);
            }
        } else if (nearCamera(b, kPlatformWindow)) {
            support(b);
        }
    }
    for (int i = 1; i <= count; ++i) {
        const TCollisionBox& b = w.CollisionBoxes[static_cast<size_t>(i)];
        if (nearCamera(b, kSolidWindow)) support(b);
    }
}

}  // namespace grumlet
