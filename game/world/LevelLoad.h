// A level's life: its pictures (levels/LevelPictures.h) and the world built
// from its files.
#pragma once

#include "levels/LevelPictures.h"

#include <memory>

namespace grumlet {

class LevelWorld;
struct RunContext;
struct TProgress;

// Builds the world of level N from its files on the pictures LoadLevelTex
// registered. Null when the level files could not be read: what was built so
// far has been released again.
std::unique_ptr<LevelWorld> LoadLevel(RunContext& run, TProgress& progress, int level);

}  // namespace grumlet
