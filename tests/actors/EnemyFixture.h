// The hero's test world with one level object behind the hero's depth, so
// that the object pass draws the hero layer and with it the enemies, which
// move and take their hits while they are drawn.
#pragma once

#include "world/WorldFixture.h"

#include <algorithm>
#include <string>

namespace grumlet::testing {

class EnemyTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        LevelWorld& w = *game().World;
        w.LevelObjects[1].Z = 30;   // slot 0: nothing drawn, but the layers are
        w.ObjectCount = 1;
        w.IndexObjectPlaces();
    }

    // A fresh game and world, for the next case of a table.
    void Restart() {
        TearDown();
        SetUp();
    }

    LevelWorld& World() { return *game().World; }
    Tai& Enemies() { return *game().World->Enemies; }
    TEnemy& Enemy(int slot) { return game().World->Enemies->Slots[slot]; }
    int32_t Score() { return game().Progress.ProfileData.Score; }

    // Spawns into the first free slot and returns it (0 when none was free).
    int Spawn(int species, float x, float y = 0, int direction = 0, int patrol = 0, int drop = 0) {
        int slot = 1;
        while (slot <= kEnemySlots && Enemy(slot).Active) ++slot;
        const bool ok = Enemies().SpawnEnemy(World(), direction, static_cast<uint8_t>(species), x,
                                             y, patrol, drop);
        return ok ? slot : 0;
    }

    // The enemy settled on its floor, standing still (its walking speed 0).
    int SpawnStill(int species, float x, int drop = 0) {
        const int slot = Spawn(species, x, 0, 0, 0, drop);
        Enemy(slot).Speed = 0;
        Frame();
        return slot;
    }

    bool LogHas(const std::string& text) {
        const auto& log = game().Run.Engine->LogHistory();
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
};

}  // namespace grumlet::testing
