/*
 * Binds a level world to its run context; destroying it runs ReleaseLevel.
 */
#include "world/LevelWorld.h"

#include "world/LevelScene.h"
#include "run/RunContext.h"

namespace grumlet {

LevelWorld::LevelWorld(RunContext& run) : run_(run) {}

LevelWorld::~LevelWorld() { ReleaseLevel(*this, run_); }

}  // namespace grumlet
