#include "stage/LevelStage.h"

namespace grumlet {

LevelStage::LevelStage() {
    LevelObjects.resize(kMaxLevelObjects + 1);
    CollisionBoxes.resize(kMaxCollisionBoxes + 1);
}

LevelStage::~LevelStage() = default;

void LevelStage::IndexObjectPlaces() {
    ObjectCulling.Index(LevelObjects.data(), ObjectCount);   // the count is clamped there
}

}  // namespace grumlet
