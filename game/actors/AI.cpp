#include "actors/AI.h"

namespace grumlet {

// Enemy spawning and behaviour arrive with their own work; until then a level
// simply has no enemies.
Tai::Tai(RunContext& run) : run_(run) {}
Tai::~Tai() = default;
void Tai::LoadEnemies(LevelWorld&, int) {}
void Tai::UpdateEnemies(LevelWorld&, TProgress&) {}
void Tai::DrawEnemies(const LevelWorld&) {}
void Tai::MarkHit(int slot) {
    if (slot >= 1 && slot <= kEnemySlots) Slots[slot].Hit = true;
}

}  // namespace grumlet
