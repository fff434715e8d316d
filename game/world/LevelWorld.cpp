#include "world/LevelWorld.h"

#include "levels/LevelScene.h"
#include "shell/RunContext.h"

namespace grumlet {

LevelWorld::LevelWorld(RunContext& run) : run_(run) {
    LevelObjects.resize(kMaxLevelObjects + 1);
    CollisionBoxes.resize(kMaxCollisionBoxes + 1);
}

LevelWorld::~LevelWorld() { ReleaseLevel(*this, run_); }

void LevelWorld::IndexObjectPlaces() {
    ObjectCulling.Index(LevelObjects.data(), ObjectCount);   // the count is clamped there
}

}  // namespace grumlet
