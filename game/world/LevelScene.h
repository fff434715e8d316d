// The engine side of a level, built while it loads: materials, billboards,
// terrain with water, sky and cloud shells, sun and fog. Destroyed again by
// ReleaseLevel when the level world goes.
#pragma once

namespace grumlet {

class LevelWorld;
struct RunContext;

void CreateLevelMaterials(RunContext& run);
// The debug cursor, one billboard per listed slot and the fixed slots.
void CreateSlotBillboards(LevelWorld& world, RunContext& run);
void CreateTerrain(LevelWorld& world, RunContext& run, int level);
// Hero billboard, sky and cloud shells, sun and fog.
void CreateHeroAndSky(LevelWorld& world, RunContext& run);

// Frees whatever of a level exists (managers, level sounds, materials, meshes,
// terrain, camera, atmosphere); safe on a partly loaded level. The world's
// destructor runs it.
void ReleaseLevel(LevelWorld& world, RunContext& run);

}  // namespace grumlet
