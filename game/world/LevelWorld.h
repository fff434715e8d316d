// One loaded level: its data, its engine objects, the hero, the camera rig
// and the level's actors. LoadLevel builds it and UnLoadLevel destroys it;
// destroying it releases everything the level created in the engine and the
// sound manager, so a level that fails half-way through loading is cleaned up
// the same way as a finished one. The run context it was built on outlives it.
//
// Who changes what: level loading fills the level data; the play frame's steps
// move the hero, the camera and the lifts, the object pass opens doors and
// sways plants, the actors update themselves. Front-end screens never see a
// world; the HUD reads it.
#pragma once

#include "actors/AI.h"
#include "actors/Bullets.h"
#include "actors/Goodies.h"
#include "actors/PopUp.h"
#include "engine/Engine.h"
#include "levels/LevelTypes.h"
#include "presentation/ObjectWindow.h"
#include "presentation/ParticleSystem.h"
#include "world/Hero.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace grumlet {

struct RunContext;

class LevelWorld {
public:
    explicit LevelWorld(RunContext& run);
    // Frees the level's managers, sounds, materials, meshes, terrain, camera
    // and atmosphere (whatever of them exists).
    ~LevelWorld();
    LevelWorld(const LevelWorld&) = delete;
    LevelWorld& operator=(const LevelWorld&) = delete;

    // Level data.
    TLevelInfo LevelInfo;
    std::vector<TLevelObject> LevelObjects;     // 0..20000
    int32_t ObjectCount = 0;
    std::vector<TCollisionBox> CollisionBoxes;  // 0..1000
    int32_t BoxCount = 0;
    TLift Lifts[kMaxLifts + 1];                 // 1..LiftCount
    int32_t LiftCount = 0;
    TDoorLink RedDoors[kMaxDoorsPerColour], GreenDoors[kMaxDoorsPerColour],
        YellowDoors[kMaxDoorsPerColour];
    uint8_t RedDoorCount = 0, GreenDoorCount = 0, YellowDoorCount = 0;
    TObjectSlot ObjectSlots[kObjectSlotCount + 1];   // 1..255

    // Which objects the object pass looks at for a camera position. Objects
    // keep their X and Z once loaded (lifts move in y only): whoever changes
    // them afterwards calls IndexObjectPlaces. A changed ObjectCount is
    // noticed by the pass itself.
    ObjectWindow ObjectCulling;
    void IndexObjectPlaces();

    // Engine objects of the level.
    std::unique_ptr<tv::Camera> Camera;
    std::unique_ptr<tv::Atmosphere> Atmosphere;
    std::unique_ptr<tv::Landscape> Landscape;
    tv::Mesh* CursorMesh = nullptr;
    tv::Mesh* PlayerMesh = nullptr;
    tv::Mesh* SkyMesh = nullptr;
    tv::Mesh* CloudsMesh = nullptr;
    tv::Mesh* SunMesh = nullptr;

    THero Hero;

    // Camera rig.
    float CameraX = 0, CameraY = 0, CameraZ = 0;
    float CameraTargetX = 0, CameraTargetY = 0;
    float CameraLagX = 0, CameraLagY = 0;

    // Debug cursor (debug setting): offsets from the hero and the camera.
    float CursorOffsetX = 0, CursorOffsetY = 0, CursorX = 0, CursorY = 0;

    // Actors.
    std::unique_ptr<TBullets> Bullets;
    std::unique_ptr<TParticleSystem> Particles;
    std::unique_ptr<Tgoodies> Goodies;
    std::unique_ptr<Tai> Enemies;
    TPopUpUnit PopUp;
    int32_t GiftsLeft = 0;
    bool MissionComplete = false;

    bool LiftSoundRequested = false;   // the lift sound was faded in and has not played yet
    int32_t ObjectsDrawn = 0;          // by the last object pass
    float LevelIntroTime = 0;          // the HUD's level-start fade

private:
    RunContext& run_;
};

}  // namespace grumlet
