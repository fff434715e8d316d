// The hero against the level's boxes: solid boxes block from the sides and
// from below, every box can be stood on. Only boxes near the camera count.
#include "progress/Profiles.h"
#include "run/RunContext.h"
#include "world/LevelWorld.h"
#include "world/WorldSteps.h"

#include <algorithm>
#include <vector>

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

    // The boxes within the solid window are noted for the second pass: it
    // stands the hero on them in the same order, and nothing in between
    // moves a box or the camera.
    std::vector<int>& nearSolidWindow = w.HeroBoxesNearCamera;
    nearSolidWindow.clear();
    for (int i = 1; i <= count; ++i) {
        const TCollisionBox& b = w.CollisionBoxes[static_cast<size_t>(i)];
        const bool near = nearCamera(b, kSolidWindow);
        if (near) nearSolidWindow.push_back(i);
        if (b.Platform == 0) {
            if (!near) continue;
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
    for (const int i : nearSolidWindow) support(w.CollisionBoxes[static_cast<size_t>(i)]);
}

}  // namespace grumlet
