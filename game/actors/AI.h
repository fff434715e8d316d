// Enemies: one manager per level holding 100 enemy slots.
#pragma once

#include <cstdint>
#include <string>

namespace tv {
class Mesh;
}

namespace grumlet {

class LevelWorld;
struct RunContext;
struct TProgress;

constexpr int kEnemySlots = 100;

struct TEnemy {
    bool Active = false;
    bool Dying = false;
    float Size = 0;
    int32_t Direction = 0;
    bool OnScreen = false;
    int32_t Species = 0;
    float OldX = 0, OldY = 0;
    float X = 0, Y = 0, Z = 0;
    float SpeedX = 0;
    float JumpTopY = 0;
    float SupportY = 0;
    float SpeedY = 0;
    float FloorY = 0;
    float HalfWidth = 0;
    float StompLow = 0;
    float HomeX = 0;
    float FootOffset = 0;
    float StompHigh = 0;
    float TerrainY = 0;
    std::string Name;
    int32_t Surface = 0;
    bool StepArmed = false;
    float Speed = 0;
    int32_t HitPoints = 0;
    bool Flying = false;
    int32_t PatrolRange = 0;
    int32_t DropGoodie = 0;
    int16_t StepFrame = 0;
    bool Hit = false;
    float HitFlash = 0;
};

// Built with the run context, through which it creates and frees its engine
// objects; the level world that owns it is passed to its steps.
class Tai {
public:
    explicit Tai(RunContext& run);
    ~Tai();
    Tai(const Tai&) = delete;
    Tai& operator=(const Tai&) = delete;
    void LoadEnemies(LevelWorld& world, int level);
    // Moves, hurts and kills; serves the hits marked since the last update.
    void UpdateEnemies(LevelWorld& world, TProgress& progress);
    void DrawEnemies(const LevelWorld& world);
    // A stomp or a ball hit enemy slot 1..100; served by the next UpdateEnemies.
    void MarkHit(int slot);

    tv::Mesh* Mesh = nullptr;
    int32_t TextureIds[201] = {};
    int32_t TextureCount = 0;
    TEnemy Slots[kEnemySlots + 1];   // 1..100 used

private:
    RunContext& run_;
};

}  // namespace grumlet
