// The state a recording stores every 60 passes and at the end, and a replay
// compares with its own.
#pragma once

#include <cstdint>

namespace grumlet {

struct RunContext;
struct TProgress;
class LevelWorld;

// A hash of the game state, the level, score, lives and the profile's level
// and, with a level loaded (world may be null), the hero's position, speed,
// health and ammunition, the gifts left, and the live enemies and goodies.
uint64_t StateHash(const RunContext& run, const TProgress& progress, const LevelWorld* world);

}  // namespace grumlet
