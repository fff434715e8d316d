#include "world/LevelWorld.h"

#include "levels/LevelScene.h"
#include "shell/RunContext.h"

#include <algorithm>

namespace grumlet {

LevelWorld::LevelWorld(RunContext& run) : run_(run) {
    LevelObjects.resize(kMaxLevelObjects + 1);
    CollisionBoxes.resize(kMaxCollisionBoxes + 1);
}

LevelWorld::~LevelWorld() { ReleaseLevel(*this, run_); }

void LevelWorld::IndexObjectPlaces() {
    ObjectCulling.Index(LevelObjects.data(), std::clamp(ObjectCount, 0, kMaxLevelObjects));
}

}  // namespace grumlet
