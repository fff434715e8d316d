#include "actors/Goodies.h"

namespace grumlet {

// Placing, collecting and drawing goodies arrive with their own work; until
// then a level has none.
Tgoodies::Tgoodies(TMainForm& game) : game_(game) {}
Tgoodies::~Tgoodies() = default;
void Tgoodies::LoadGoodies(int) {}
bool Tgoodies::SpawnGoodie(int, float, float) { return false; }
void Tgoodies::CheckGoodiePickup() {}
void Tgoodies::DrawGoodies() {}

}  // namespace grumlet
