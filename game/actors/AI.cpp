#include "actors/AI.h"

namespace grumlet {

// Enemy spawning and behaviour arrive with their own work; until then a level
// simply has no enemies.
Tai::Tai(TMainForm& game) : game_(game) {}
Tai::~Tai() = default;
void Tai::LoadEnemies(int) {}
void Tai::UpdateEnemies() {}
void Tai::DrawEnemies() {}

}  // namespace grumlet
