#include "presentation/Presentation.h"

#include "run/RunContext.h"
#include "world/LevelWorld.h"

#include <algorithm>
#include <cmath>

namespace grumlet {

namespace {

// The hero's body touches a hazard object.
bool HazardTouchesHero(const THero& hero, const TLevelObject& o) {
    const float half = o.Scale / 2;
    return tv::Globals::Distance2D(hero.PlayerX, hero.PlayerY + hero.BodyOffset, o.X,
                                   o.Y + half) < half + 0.55f;
}

// Opens the door of object `index` from one colour's list when the hero holds
// that colour's key. A door without a collision box opens all the same: only
// its picture changes, as there is no box to move out of the way.
void TryOpenDoor(LevelWorld& w, RunContext& run, TLevelObject& o, int32_t index,
                 const TDoorLink* doors, uint8_t count, bool& key) {
    if (!key) return;
    for (int k = 0; k < count && k < kMaxDoorsPerColour; ++k) {
        const TDoorLink& d = doors[k];
        if (d.ObjectIndex != index) continue;
        const bool hasBox = d.BoxIndex >= 1 && d.BoxIndex <= kMaxCollisionBoxes;
        if (hasBox && !(w.CollisionBoxes[d.BoxIndex].Y > -100)) continue;
        o.Slot = 210;
        o.Kind = 0;
        key = false;
        if (hasBox) w.CollisionBoxes[d.BoxIndex].Y = -100;
        if (run.SoundManager) run.SoundManager->PlaySound("door_open", 1.0f);
    }
}

// A door the hero stands at opens with the key of its colour.
void OpenDoorNearHero(LevelWorld& w, RunContext& run, TLevelObject& o, int32_t index) {
    THero& hero = w.Hero;
    const float half = o.Scale / 2;
    if (!(tv::Globals::Distance2D(hero.PlayerX, hero.PlayerY + hero.BodyOffset, o.X, o.Y + half) <
          3.3f))
        return;
    if (o.Kind == 10) TryOpenDoor(w, run, o, index, w.RedDoors, w.RedDoorCount, hero.HasRedKey);
    if (o.Kind == 11)
        TryOpenDoor(w, run, o, index, w.GreenDoors, w.GreenDoorCount, hero.HasGreenKey);
    if (o.Kind == 12)
        TryOpenDoor(w, run, o, index, w.YellowDoors, w.YellowDoorCount, hero.HasYellowKey);
}

// The wind turns now and then; plants lean with it and bounce back at 4 degrees.
void SwayInWind(RunContext& run, TLevelObject& o) {
    TSky& sky = run.Play.Sky;
    if (sky.WindTimer > 0.75f) {
        sky.WindDirection = run.Rng.Random(2);
        sky.WindTimer = 0;
    }
    o.SwayDir = sky.WindDirection == 0 ? -1 : 1;
    if (o.Z < 90 && o.Vegetation == 1) {
        o.RotZ += 0.002f * o.SwaySpeed * run.FrameTime * static_cast<float>(o.SwayDir);
        if (o.RotZ > 4 || o.RotZ < -4) {
            o.RotZ = o.RotZ > 4 ? 4.0f : -4.0f;
            const int32_t whole = run.Rng.Random(4);
            o.SwaySpeed = static_cast<float>(whole) + run.Rng.Random() + 1;
        }
    }
}

// The layers slotted in between an object at depth z and the one before it
// (zp), far to near: each where the two depths enclose the layer's.
bool FrontBandBetween(double z, double zp) { return z >= 25.05 && zp <= 25.15; }
bool MiddleBandBetween(double z, double zp) { return z >= 24.85 && zp <= 24.95; }
bool CloudsBetween(double z, double zp) { return z > 29.9 && zp < 30.1; }
bool HeroBetween(double z, double zp, const ObjectWindow::View& view) {
    return z > view.heroNear && zp < view.heroFar;
}
// Any of them: the pairs the object index must not leave out.
bool LayerBetween(double z, double zp, const ObjectWindow::View& view) {
    return FrontBandBetween(z, zp) || MiddleBandBetween(z, zp) || CloudsBetween(z, zp) ||
           HeroBetween(z, zp, view);
}

}  // namespace

// Draws the level objects far to near and slots the clouds, the particle
// bands and the hero layer in at their depths. Runs every frame over up to
// 20 000 objects: the culling window (through the level's index) and the
// detail byte come before any engine call.
void DrawObjects(LevelWorld& w, RunContext& run, TProgress& progress) {
    const THero& hero = w.Hero;
    TObjectSlot* slots = w.ObjectSlots;
    w.ObjectsDrawn = 0;
    run.Play.Sky.WindTimer += run.FrameTime * 0.001f;
    if (w.Particles) w.Particles->BeginParticleFrame();
    const int32_t count = std::min(w.ObjectCount, kMaxLevelObjects);
    if (count < 1) return;

    bool cloudsDrawn = false, heroDrawn = false;
    const double heroNear = static_cast<double>(hero.PlayerZ) - 0.1;
    const double heroFar = static_cast<double>(hero.PlayerZ) + 0.1;
    const double camX = w.CameraX;
    const double wMin = run.WideScreen ? 14 : 12, wMax = run.WideScreen ? 60 : 50;
    const bool windOn = run.Settings.GfxDetail > 1;
    bool pulseKnown = false;
    float pulse = 0;
    TLevelObject* objects = w.LevelObjects.data();
    if (w.ObjectCulling.Count() != count) w.IndexObjectPlaces();
    const ObjectWindow::View view{camX, wMin, wMax, heroNear, heroFar};
    const ObjectWindow::Place* places = w.ObjectCulling.Places();

    // Every layer needs the object before it at most this deep (the
    // farthest layer's front: the clouds' or the hero's); a deeper pair
    // skips the layer tests.
    const double layersFront = std::max(30.1, heroFar);

    // Only the objects whose culling window may hold the camera, or that have
    // a layer between them and the one before, come out of the index; each
    // is tested here exactly as if all were looked at.
    for (const int32_t i : w.ObjectCulling.Look(view, LayerBetween)) {
        const double z = places[i].Z, zp = places[i - 1].Z;

        // Layers, tested before the object whether or not it is visible.
        if (!(zp > layersFront)) {
            if (w.Particles && FrontBandBetween(z, zp))
                w.Particles->DrawParticleLayer(25.05f, 25.15f);
            if (w.Particles && MiddleBandBetween(z, zp))
                w.Particles->DrawParticleLayer(24.85f, 24.95f);
            if (!cloudsDrawn && CloudsBetween(z, zp)) {
                if (w.CloudsMesh) w.CloudsMesh->Render();
                cloudsDrawn = true;
            }
            if (!heroDrawn && HeroBetween(z, zp, view)) {
                if (w.Goodies) w.Goodies->DrawGoodies(w);
                if (w.Enemies) w.Enemies->DrawEnemies(w, w.Goodies.get(), progress);
                if (w.PlayerMesh) w.PlayerMesh->Render();
                if (w.Particles) w.Particles->DrawParticleLayer(24.65f, 24.75f);
                if (w.Bullets) w.Bullets->DrawBullets();
                heroDrawn = true;
            }
        }

        // Cheap rejections first.
        const double width = ObjectWindow::HalfWidth(z, view);
        const double x = places[i].X;
        if (!(x > camX - width && x < camX + width)) continue;
        TLevelObject& o = objects[i];
        if (o.MinDetail > run.DetailLevel) continue;
        if (!slots[o.Slot].Mesh) continue;   // a slot without a picture draws nothing

        w.ObjectsDrawn += 1;
        slots[o.Slot].Mesh->SetColor(o.Colour, false);

        const float half = o.Scale / 2;
        switch (o.Kind) {
            case 1: {   // see-through while the hero is near
                const float d = std::fabs(hero.PlayerX - o.X);
                if (d < half + 3) {
                    const float a = std::max(0.0f, (d - half) / 3);
                    slots[o.Slot].Mesh->SetColor(tv::Globals::RGBA(1, 1, 1, a), true);
                }
                break;
            }
            case 2: {   // hazard: hurts on contact, pulses
                if (HazardTouchesHero(hero, o)) w.Hero.HurtRequest = true;
                if (!pulseKnown) {
                    pulse = static_cast<float>(std::sin(run.Engine->TickCount() * 0.001) / 4);
                    pulseKnown = true;
                }
                const float sy = (i % 2 != 0) ? o.Scale + pulse : o.Scale - pulse;
                slots[o.Slot].Mesh->SetScale(o.Scale, sy, 1);
                break;
            }
            case 10:
            case 11:
            case 12:
                OpenDoorNearHero(w, run, o, i);
                break;
            default:
                break;
        }

        if (windOn) SwayInWind(run, o);

        // The door may have just opened: its picture is now slot 210's.
        tv::Mesh* m = slots[o.Slot].Mesh;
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
