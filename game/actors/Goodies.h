// Collectibles of a level: one manager per level with 200 slots, built with
// the run context through which it creates and frees its engine objects.
#pragma once

#include <cstdint>

namespace tv {
class Mesh;
}

namespace grumlet {

class LevelStage;
struct RunContext;
struct TProgress;

constexpr int kGoodieSlots = 200;

// Goodie kinds; the picture of kind k is "goodie" + k.
namespace Goodie {
constexpr int Gem = 1, Gift = 2, Ammo = 3, Health = 4, RedKey = 5, GreenKey = 6, YellowKey = 7,
              BigGift = 8;
}

// Goodies float just in front of the hero's depth.
constexpr float kGoodieZ = 24.89f;

struct TGoodie {
    uint8_t Active = 0;
    float X = 0, Y = 0, Z = 0;
    int32_t Kind = 0;
    int32_t Colour = 0;   // packed ARGB tint
    float Size = 0;       // billboard scale
    uint8_t Bob = 0;      // bobs up and down
    uint8_t Rock = 0;     // rocks about the view axis
    float Tilt = 0;       // fixed roll of a gem, degrees
};

class Tgoodies {
public:
    explicit Tgoodies(RunContext& run);
    ~Tgoodies();
    Tgoodies(const Tgoodies&) = delete;
    Tgoodies& operator=(const Tgoodies&) = delete;
    // Places the goodies of lvl/level<N>/goodies.rdi (none when the file is
    // missing) and counts their gifts into world.GiftsLeft.
    void LoadGoodies(LevelStage& world, int level);
    // Places a goodie in the lowest free slot; false when all 200 are taken.
    // y = 0 puts its centre 1.5 above the ground at x. A gift adds one to
    // world.GiftsLeft. Re-seeds the run's random generator from the clock.
    bool SpawnGoodie(LevelStage& world, int kind, float x, float y);
    // Collects what the hero touches: score, ammunition, health, keys, gifts.
    void CheckGoodiePickup(LevelStage& world, TProgress& progress);
    void CollectGoodie(LevelStage& world, TProgress& progress, int slot);
    void RemoveGoodie(int slot);
    // Draws every goodie: a glowing halo, the body and on gems a shine; now
    // and then a goodie gives off a sparkle.
    void DrawGoodies(const LevelStage& world);

    tv::Mesh* Mesh = nullptr;
    int32_t Palette[8] = {};   // gem colours
    TGoodie Items[kGoodieSlots + 1];   // 1..200 used

private:
    RunContext& run_;
    int32_t textureIds_[9] = {};   // picture of each kind 1..8, 0 = none
    int32_t shineId_ = 0;          // the gem's shine
};

}  // namespace grumlet
