/*
 * Flies, tests and draws the hero's balls in TBullets slots 1..100. FireBullet fills the lowest
 * free slot with a flight line. UpdateBullets advances every live ball, lays five sample points
 * over the stretch between its previous and current distance, and gathers the nearby solid boxes
 * once. It then asks Ends whether a sample lies in one of those boxes, under the ground or inside
 * an on-screen enemy, in that order. An enemy hit goes to Tai::MarkHit, and DrawBullets renders
 * each active ball at its last sample on the one shared billboard.
 */
#include "actors/Bullets.h"

#include "actors/AI.h"
#include "run/RunContext.h"
#include "stage/LevelStage.h"

#include <algorithm>
#include <bit>

namespace grumlet {

namespace {
// Points tested per step; SampleX and SampleY use indices 1..kSamples, so index 0 stays unused.
constexpr int kSamples = 5;
constexpr float kBulletZ = 24.55f;
constexpr float kBoxWindow = 12.8f;     // solid boxes tested around the camera
constexpr float kView = 12.8f, kWideView = 14.0f;
constexpr float kBoxInset = 0.1f;       // a ball grazing a box edge flies on
constexpr float kGroundZ = 25;          // depth of the ground test
}  // namespace

TBullets::TBullets(RunContext& run) : run_(run) {
    textureId_ = run_.TextureFactory->LoadTexture(run_.GameDir + "gfx/kula.dds", "KulaTex", -1, -1,
                                                  tv::kColourKeyOwnAlpha, -1, -1);
    Mesh = run_.Scene->CreateBillboard(run_.Globals->GetTex("KulaTex"), "kula", 0, 0, 0, 0.5f,
                                       0.5f, 0, 1, 1, 0, true);
    Mesh->SetBlendingMode(2);
    Mesh->SetAlphaTest(true, 1, true, true);
    Mesh->SetTexture(run_.Globals->GetTex("kulatex"), -1);
    Mesh->SetScale(1.2f, 1.2f, 1);
    for (TBullet& b : Slots) {
        b.Active = false;
        b.Distance = b.PrevDistance = 0;
        b.Visible = false;
    }
}

// Frees only what was made: a zero texture id or a null mesh is skipped, and Mesh is nulled
// afterwards.
TBullets::~TBullets() {
    if (run_.TextureFactory && textureId_ != 0) run_.TextureFactory->DeleteTexture(textureId_);
    if (run_.Scene && Mesh) run_.Scene->DestroyMesh(Mesh);
    Mesh = nullptr;
}

void TBullets::FireBullet(int32_t colour, float x, float y, float angle, float speed, float offset,
                          bool withSound) {
    if (withSound && run_.SoundManager) run_.SoundManager->PlaySound("shoot", 1.0f);
    // The angle's cosine and sine place the start point offset units along the aim from (x, y),
    // raised by 0.1. For example, angle 0 and offset 1 from (5, 2) give an origin of (6, 2.1).
    const float c = tv::Globals::CosDeg(angle), s = tv::Globals::SinDeg(angle);
    int i = 1;
    while (i <= kBulletSlots && Slots[i].Active) ++i;
    if (i > kBulletSlots) return;   // every slot in flight: the shot is lost
    TBullet& b = Slots[i];
    b.OriginX = c * offset + x;
    b.OriginY = s * offset + y + 0.1f;
    // Clears the samples so that nothing from the slot's previous ball remains before its first
    // update.
    std::fill(std::begin(b.SampleX), std::end(b.SampleX), 0.0f);
    std::fill(std::begin(b.SampleY), std::end(b.SampleY), 0.0f);
    b.Active = true;
    b.Angle = angle;
    b.Speed = speed;
    // The cached trig is not reset here: UpdateBullets recomputes it whenever the angle's bits
    // differ from TrigOf, and an equal angle gives the same values.
    b.Distance = b.PrevDistance = 0;
    b.Colour = colour;
}

void TBullets::UpdateBullets(LevelStage& world, Tai* enemies) {
    const float frameTime = run_.FrameTime;
    for (int i = 1; i <= kBulletSlots; ++i) {
        TBullet& b = Slots[i];
        if (!b.Active) continue;
        // The angle is compared by its exact bits, so any change to the stored angle, however
        // small, recomputes the cosine and sine.
        const uint32_t bits = std::bit_cast<uint32_t>(b.Angle);
        if (!b.TrigKnown || bits != b.TrigOf) {
            b.Cos = tv::Globals::CosDeg(b.Angle);
            b.Sin = tv::Globals::SinDeg(b.Angle);
            b.TrigOf = bits;
            b.TrigKnown = true;
        }
        const float c = b.Cos, s = b.Sin;
        // The samples lag one step behind: the first update after the throw
        // tests the start point five times.
        const float step = (b.Distance - b.PrevDistance) / kSamples;
        for (int j = 1; j <= kSamples; ++j) {
            const float d = b.PrevDistance + static_cast<float>(j) * step;
            b.SampleX[j] = d * c + b.OriginX;
            b.SampleY[j] = d * s + b.OriginY;
            // A smoke puff rises at a sample when Random(3) returns 0, sized Random()/4 + 0.3, in
            // the ball's colour.
            if (run_.Rng.Random(3) == 0 && world.Particles) {
                const float size = run_.Rng.Random() / 4 + 0.3f;
                world.Particles->Emit("bulletsmoke", 1, b.SampleX[j], b.SampleY[j], size, 0.15f,
                                      b.Colour, 0.5f);
            }
        }
        // The sag is applied after the samples are laid, so it shows from the next update. At
        // distance 10 the origin drops by 0.01 on each update, and the drops add up.
        b.OriginY -= 0.0001f * b.Distance * b.Distance;   // the sag grows with the distance
        b.PrevDistance = b.Distance;
        // For example, speed 10 and a frame time of 1 add 0.3 to the distance.
        b.Distance += 0.03f * b.Speed * frameTime;
    }

    solidNear_.clear();
    const float cameraX = world.CameraX;
    // Slot 0 of CollisionBoxes is unused, so the count is capped at the vector's last index; a
    // BoxCount larger than the stored boxes reads nothing past the end.
    const int count = std::min<int>(world.BoxCount, static_cast<int>(world.CollisionBoxes.size()) - 1);
    for (int k = 1; k <= count; ++k) {
        const TCollisionBox& box = world.CollisionBoxes[static_cast<size_t>(k)];
        // Only boxes with Platform 0 are solid to balls, and only those whose centre x lies
        // strictly within 12.8 of the camera are kept.
        if (box.Platform == 0 && cameraX - kBoxWindow < box.X && box.X < cameraX + kBoxWindow)
            solidNear_.push_back(k);
    }

    const float view = run_.WideScreen ? kWideView : kView;
    for (int i = 1; i <= kBulletSlots; ++i) {
        TBullet& b = Slots[i];
        // The early return also leaves the Visible flags of later slots as they were in the
        // previous update.
        if (b.Active && Ends(world, enemies, b)) {
            b.Active = false;
            return;   // one ending per frame: later slots wait for the next update
        }
        // Visibility is judged by the last sample. A ball outside the view is switched off here,
        // which is how a ball ends by leaving the view.
        b.Visible = world.CameraX - view < b.SampleX[kSamples] &&
                    b.SampleX[kSamples] < world.CameraX + view;
        if (!b.Visible) b.Active = false;
    }
}

bool TBullets::Ends(LevelStage& world, Tai* enemies, TBullet& b) {
    // Boxes come first, then the ground, then enemies. The first test that hits ends the ball, so
    // a ball inside both a box and an enemy never hurts the enemy.
    for (const int k : solidNear_) {
        const TCollisionBox& box = world.CollisionBoxes[static_cast<size_t>(k)];
        // The box is narrowed by 0.1 on each side and spans from its Y up to Y + Height −
        // Thickness. The comparisons are strict, so a sample exactly on an edge flies on.
        const float left = box.X - box.Left + kBoxInset, right = box.X + box.Right - kBoxInset;
        const float top = box.Y + box.Height - box.Thickness;
        for (int j = 1; j <= kSamples; ++j)
            if (left < b.SampleX[j] && b.SampleX[j] < right && box.Y < b.SampleY[j] &&
                b.SampleY[j] < top)
                return true;
    }

    if (world.Landscape)
        for (int j = 1; j <= kSamples; ++j)
            if (world.Landscape->GetHeight(b.SampleX[j], kGroundZ) + 0.1f > b.SampleY[j]) {
                if (run_.SoundManager) run_.SoundManager->PlaySound("fs2_0", 1.0f);
                return true;
            }

    if (enemies) {
        for (int i = 1; i <= kEnemySlots; ++i) {
            const TEnemy& e = enemies->Slots[i];
            // Only enemies flagged both Active and OnScreen can be hit. The first such slot in
            // order whose body holds a sample takes the hit.
            if (!e.Active || !e.OnScreen) continue;
            for (int j = 1; j <= kSamples; ++j)
                if (e.X - e.HalfWidth < b.SampleX[j] && b.SampleX[j] < e.X + e.HalfWidth &&
                    e.Y - e.FootOffset < b.SampleY[j] && b.SampleY[j] < e.Y + e.StompHigh) {
                    enemies->MarkHit(i);
                    return true;
                }
        }
    }
    return false;
}

void TBullets::DrawBullets() {
    for (int i = 1; i <= kBulletSlots; ++i) {
        const TBullet& b = Slots[i];
        if (!b.Active) continue;
        Mesh->SetColor(b.Colour, false);
        // The ball spins at random.
        Mesh->SetRotation(0, 0, static_cast<float>(run_.Rng.Random(120)) + b.Angle);
        // Each ball is drawn at its last sample, which lags one step behind its current distance.
        Mesh->SetPosition(b.SampleX[kSamples], b.SampleY[kSamples], kBulletZ);
        Mesh->Render();
    }
}

int TBullets::ActiveCount() const {
    int n = 0;
    for (int i = 1; i <= kBulletSlots; ++i) n += Slots[i].Active ? 1 : 0;
    return n;
}

}  // namespace grumlet
