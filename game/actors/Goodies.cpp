#include "actors/Goodies.h"

namespace grumlet {

// Placing, collecting and drawing goodies arrive with their own work; until
// then a level has none.
Tgoodies::Tgoodies(RunContext& run) : run_(run) {}
Tgoodies::~Tgoodies() = default;
void Tgoodies::LoadGoodies(LevelWorld&, int) {}
bool Tgoodies::SpawnGoodie(const LevelWorld&, int, float, float) { return false; }
void Tgoodies::CheckGoodiePickup(LevelWorld&, TProgress&) {}
void Tgoodies::DrawGoodies(const LevelWorld&) {}

}  // namespace grumlet
