// The stage of one level: its records, boxes, lifts and doors, its engine
// objects, the hero, the camera rig, the particles and the gifts still to
// find. The actors act on it, and on each other only by explicit reference;
// the level world (world/LevelWorld.h) is a stage with its actors.
#pragma once

#include "base/LevelTypes.h"
#include "engine/Engine.h"
#include "stage/Hero.h"
#include "stage/ObjectWindow.h"
#include "stage/ParticleSystem.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace grumlet {

class LevelStage {
public:
    LevelStage();
    LevelStage(const LevelStage&) = delete;
    LevelStage& operator=(const LevelStage&) = delete;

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

    // What the actors leave behind: dust, sparks, snow.
    std::unique_ptr<TParticleSystem> Particles;
    int32_t GiftsLeft = 0;
    bool MissionComplete = false;

    bool LiftSoundRequested = false;   // the lift sound was faded in and has not played yet
    int32_t ObjectsDrawn = 0;          // by the last object pass
    float LevelIntroTime = 0;          // the HUD's level-start fade

protected:
    ~LevelStage();
};

}  // namespace grumlet
