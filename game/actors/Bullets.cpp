#include "actors/Bullets.h"

namespace grumlet {

// Flight, hits and drawing of the balls arrive with their own work; until then
// a shot is counted by the hero but flies nowhere.
TBullets::TBullets(RunContext& run) : run_(run) {}
TBullets::~TBullets() = default;
void TBullets::FireBullet(int32_t, float, float, float, float, float, bool) {}
void TBullets::UpdateBullets(LevelWorld&) {}
void TBullets::DrawBullets() {}

}  // namespace grumlet
