#include "shell/MainForm.h"

#include <algorithm>
#include <cmath>

namespace grumlet {

namespace {

// Opens the door of object `index` from one colour's list when the hero holds
// that colour's key. A door without a collision box opens all the same: only
// its picture changes, as there is no box to move out of the way.
void TryOpenDoor(TMainForm& g, TLevelObject& o, int32_t index, const TDoorLink* doors,
                 uint8_t count, bool& key) {
    if (!key) return;
    for (int k = 0; k < count && k < kMaxDoorsPerColour; ++k) {
        const TDoorLink& d = doors[k];
        if (d.ObjectIndex != index) continue;
        const bool hasBox = d.BoxIndex >= 1 && d.BoxIndex <= kMaxCollisionBoxes;
        if (hasBox && !(g.CollisionBoxes[d.BoxIndex].Y > -100)) continue;
        o.Slot = 210;
        o.Kind = 0;
        key = false;
        if (hasBox) g.CollisionBoxes[d.BoxIndex].Y = -100;
        if (g.SoundManager) g.SoundManager->PlaySound("door_open", 1.0f);
    }
}

}  // namespace

// Draws the level objects far to near and slots the clouds, the particle
// bands and the hero layer in at their depths. Runs every frame over up to
// 20 000 objects: the culling window and the detail byte come before any
// engine call, and nothing is allocated.
void TMainForm::RysujObiekty() {
    ObjectsDrawn = 0;
    WindTimer += FrameTime * 0.001f;
    if (Particles) Particles->BeginParticleFrame();
    const int32_t count = std::min(ObjectCount, kMaxLevelObjects);
    if (count < 1) return;

    bool cloudsDrawn = false, heroDrawn = false;
    const double heroNear = static_cast<double>(PlayerZ) - 0.1;
    const double heroFar = static_cast<double>(PlayerZ) + 0.1;
    const double camX = CameraX;
    const double wMin = WideScreen ? 14 : 12, wMax = WideScreen ? 60 : 50;
    const bool windOn = Settings.GfxDetail > 1;
    const float bodyY = PlayerY + BodyOffset;
    bool pulseKnown = false;
    float pulse = 0;
    TLevelObject* objects = LevelObjects.data();

    for (int32_t i = count; i >= 1; --i) {
        TLevelObject& o = objects[i];
        const double z = o.Z, zp = objects[i - 1].Z;

        // Layers, tested before the object whether or not it is visible. The
        // objects are sorted by depth, so only the few pairs around the layer
        // depths (24.65..30.1) get past the first test.
        if (zp < 30.1 && z > 24.69) {
            if (Particles) {
                if (z >= 25.05 && zp <= 25.15) Particles->DrawParticleLayer(25.05f, 25.15f);
                if (z >= 24.85 && zp <= 24.95) Particles->DrawParticleLayer(24.85f, 24.95f);
            }
            if (!cloudsDrawn && z > 29.9 && zp < 30.1) {
                if (CloudsMesh) CloudsMesh->Render();
                cloudsDrawn = true;
            }
        }
        if (!heroDrawn && z > heroNear && zp < heroFar) {
            if (Goodies) Goodies->DrawGoodies();
            if (Enemies) Enemies->DrawEnemies();
            if (PlayerMesh) PlayerMesh->Render();
            if (Particles) Particles->DrawParticleLayer(24.65f, 24.75f);
            if (Bullets) Bullets->DrawBullets();
            heroDrawn = true;
        }

        // Cheap rejections first.
        const double w = std::max(std::min(0.87 * z, wMax), wMin);
        const double x = o.X;
        if (!(x > camX - w && x < camX + w)) continue;
        if (o.MinDetail > DetailLevel) continue;
        if (!ObjectSlots[o.Slot].Mesh) continue;   // a slot without a picture draws nothing

        ObjectsDrawn += 1;
        ObjectSlots[o.Slot].Mesh->SetColor(o.Colour, false);

        const float half = o.Scale / 2;
        switch (o.Kind) {
            case 1: {   // see-through while the hero is near
                const float d = std::fabs(PlayerX - o.X);
                if (d < half + 3) {
                    const float a = std::max(0.0f, (d - half) / 3);
                    ObjectSlots[o.Slot].Mesh->SetColor(tv::Globals::RGBA(1, 1, 1, a), true);
                }
                break;
            }
            case 2: {   // hazard: hurts on contact, pulses
                if (tv::Globals::Distance2D(PlayerX, bodyY, o.X, o.Y + half) < half + 0.55f)
                    HurtRequest = true;
                if (!pulseKnown) {
                    pulse = static_cast<float>(std::sin(Engine->TickCount() * 0.001) / 4);
                    pulseKnown = true;
                }
                const float sy = (i % 2 != 0) ? o.Scale + pulse : o.Scale - pulse;
                ObjectSlots[o.Slot].Mesh->SetScale(o.Scale, sy, 1);
                break;
            }
            case 10:
            case 11:
            case 12:
                if (tv::Globals::Distance2D(PlayerX, bodyY, o.X, o.Y + half) < 3.3f) {
                    if (o.Kind == 10) TryOpenDoor(*this, o, i, RedDoors, RedDoorCount, HasRedKey);
                    if (o.Kind == 11)
                        TryOpenDoor(*this, o, i, GreenDoors, GreenDoorCount, HasGreenKey);
                    if (o.Kind == 12)
                        TryOpenDoor(*this, o, i, YellowDoors, YellowDoorCount, HasYellowKey);
                }
                break;
            default:
                break;
        }

        if (windOn) {
            if (WindTimer > 0.75f) {
                WindDirection = Rng.Random(2);
                WindTimer = 0;
            }
            o.SwayDir = WindDirection == 0 ? -1 : 1;
            if (o.Z < 90 && o.Vegetation == 1) {
                o.RotZ += 0.002f * o.SwaySpeed * FrameTime * static_cast<float>(o.SwayDir);
                if (o.RotZ > 4 || o.RotZ < -4) {
                    o.RotZ = o.RotZ > 4 ? 4.0f : -4.0f;
                    const int32_t whole = Rng.Random(4);
                    o.SwaySpeed = static_cast<float>(whole) + Rng.Random() + 1;
                }
            }
        }

        // The door may have just opened: its picture is now slot 210's.
        tv::Mesh* m = ObjectSlots[o.Slot].Mesh;
        if (!m) continue;
        if (o.Kind != 2) m->SetScale(o.Scale, o.Scale, o.Scale);
        m->SetPosition(o.X, o.Y, o.Z);
        m->SetRotation(o.RotX, o.RotY, o.RotZ);
        if (o.RenderFlag == 1) m->SetRenderOption(true, 0);
        m->Render();
        if (o.RenderFlag == 1) m->SetRenderOption(true, 0);
    }
}

}  // namespace grumlet
