// The hero against the level's boxes: solid boxes block from the sides and
// from below, every box can be stood on. Only boxes near the camera count.
#include "shell/MainForm.h"

#include <algorithm>

namespace grumlet {

namespace {
constexpr float kSideMargin = 0.45f;      // the hero's half width against a box
constexpr float kShrink = 0.1f;           // feet and head tolerance (also the step-up)
constexpr float kSolidWindow = 12.8f;     // solid boxes tested around the camera
constexpr float kPlatformWindow = 16.8f;  // platforms tested around the camera
}  // namespace

void TMainForm::Obsluga_Kolizji() {
    CollisionSideHit = false;
    // Goodies are collected before any push-back.
    if (Settings.Debug != 1 && Goodies) Goodies->CheckGoodiePickup();
    PlayerSupportY = 0;

    const int count = std::min<int>(BoxCount, static_cast<int>(CollisionBoxes.size()) - 1);

    auto insideX = [this](const TCollisionBox& b) {
        return b.X - b.Left - kSideMargin < PlayerX && PlayerX < b.X + b.Right + kSideMargin;
    };
    auto nearCamera = [this](const TCollisionBox& b, float window) {
        return CameraX - window < b.X && b.X < CameraX + window;
    };
    // The highest box top below the feet, or at most 0.1 above them.
    auto support = [this, &insideX](const TCollisionBox& b) {
        const float top = b.Y + b.Height - b.Thickness;
        if (insideX(b) && top < PlayerY - PlayerFootOffset + kShrink && top > PlayerSupportY) {
            PlayerSupportY = top;
            PlayerSurface = b.Surface;
        }
    };

    for (int i = 1; i <= count; ++i) {
        const TCollisionBox& b = CollisionBoxes[static_cast<size_t>(i)];
        if (b.Platform == 0) {
            if (!nearCamera(b, kSolidWindow)) continue;
            const float top = b.Y + b.Height - b.Thickness;
            // Sideways first: walking into the box puts the hero back outside
            // its x range, so the ceiling test below finds nothing.
            if (insideX(b) && PlayerY + PlayerHeadOffset - kShrink > b.Y &&
                top > PlayerY - PlayerFootOffset + kShrink) {
                PlayerSpeedX = 0;
                PlayerX = PlayerOldX;
                SetAnimSpeed(Animation, 0, 0);
                CollisionSideHit = true;
            }
            if (insideX(b) && PlayerY + PlayerHeadOffset - kShrink >= b.Y &&
                top >= PlayerY - PlayerFootOffset + kShrink) {
                PlayerSpeedY = -0.1f;
                PlayerY = PlayerOldY;
                SetAnimSpeed(Animation, 0, 0);
            }
        } else if (nearCamera(b, kPlatformWindow)) {
            support(b);
        }
    }
    for (int i = 1; i <= count; ++i) {
        const TCollisionBox& b = CollisionBoxes[static_cast<size_t>(i)];
        if (nearCamera(b, kSolidWindow)) support(b);
    }
}

}  // namespace grumlet
