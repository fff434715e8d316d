// One loaded level: its stage (data, engine objects, hero, camera rig) and
// the level's actors. LoadLevel builds it and UnLoadLevel destroys it;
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
#include "stage/LevelStage.h"

#include <memory>
#include <vector>

namespace grumlet {

struct RunContext;

class LevelWorld : public LevelStage {
public:
    explicit LevelWorld(RunContext& run);
    // Frees the level's managers, sounds, materials, meshes, terrain, camera
    // and atmosphere (whatever of them exists).
    ~LevelWorld();
    LevelWorld(const LevelWorld&) = delete;
    LevelWorld& operator=(const LevelWorld&) = delete;

    // Actors.
    std::unique_ptr<TBullets> Bullets;
    std::unique_ptr<Tgoodies> Goodies;
    std::unique_ptr<Tai> Enemies;
    TPopUpUnit PopUp;

    // The boxes of the hero's collision within its solid window of the camera,
    // kept between frames only for their storage.
    std::vector<int> HeroBoxesNearCamera;

private:
    RunContext& run_;
};

}  // namespace grumlet
