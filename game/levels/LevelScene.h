// The engine side of a level, built while it loads: materials, billboards,
// terrain with water, sky and cloud shells, sun and fog. Destroyed again by
// ReleaseLevel.
#pragma once

namespace grumlet {

class TMainForm;

void CreateLevelMaterials(TMainForm& game);
// The debug cursor, one billboard per listed slot and the fixed slots.
void CreateSlotBillboards(TMainForm& game);
void CreateTerrain(TMainForm& game, int level);
// Hero billboard, sky and cloud shells, sun and fog.
void CreateHeroAndSky(TMainForm& game);

// Frees whatever of a level exists (managers, level sounds, materials, meshes,
// terrain, camera, atmosphere); safe on a partly loaded level.
void ReleaseLevel(TMainForm& game);

}  // namespace grumlet
