// Collectibles of a level: one manager per level with 200 slots, built with
// the run context through which it creates and frees its engine objects.
#pragma once

#include <cstdint>

namespace tv {
class Mesh;
}

namespace grumlet {

class LevelWorld;
struct RunContext;
struct TProgress;

struct TGoodie {
    uint8_t Active = 0;
    float X = 0, Y = 0, Z = 0;
    int32_t Kind = 0;
    int32_t Colour = 0;
    float Size = 0;
    uint8_t Bob = 0;
    uint8_t Rock = 0;
    float Tilt = 0;
};

class Tgoodies {
public:
    explicit Tgoodies(RunContext& run);
    ~Tgoodies();
    Tgoodies(const Tgoodies&) = delete;
    Tgoodies& operator=(const Tgoodies&) = delete;
    // Places the level's goodies and counts its gifts into world.GiftsLeft.
    void LoadGoodies(LevelWorld& world, int level);
    bool SpawnGoodie(const LevelWorld& world, int kind, float x, float y);
    // Collects what the hero touches: score, ammunition, health, keys, gifts.
    void CheckGoodiePickup(LevelWorld& world, TProgress& progress);
    void DrawGoodies(const LevelWorld& world);

    tv::Mesh* Mesh = nullptr;
    int32_t Palette[8] = {};
    TGoodie Items[201];   // 1..200 used

private:
    RunContext& run_;
};

}  // namespace grumlet
