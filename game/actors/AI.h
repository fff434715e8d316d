// Enemies: one manager per level holding 100 enemy slots.
#pragma once

#include <cstdint>
#include <string>

namespace tv {
class Mesh;
}

namespace grumlet {

class TMainForm;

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

class Tai {
public:
    explicit Tai(TMainForm& game);
    ~Tai();
    void LoadEnemies(int level);
    void UpdateEnemies();
    void DrawEnemies();

    tv::Mesh* Mesh = nullptr;
    int32_t TextureIds[201] = {};
    int32_t TextureCount = 0;
    TEnemy Slots[kEnemySlots + 1];   // 1..100 used

private:
    TMainForm& game_;
};

}  // namespace grumlet
