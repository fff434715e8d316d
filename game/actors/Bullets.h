// The hero's thrown balls: one manager per level with 100 slots, built with
// the run context through which it creates and frees its engine objects.
#pragma once

#include <cstdint>

namespace tv {
class Mesh;
}

namespace grumlet {

class LevelWorld;
struct RunContext;

struct TBullet {
    float SampleX[6] = {};   // 1..5 used
    float SampleY[6] = {};
    float OriginX = 0, OriginY = 0;
    float Angle = 0;
    bool Active = false;
    float Speed = 0;
    float Distance = 0;
    float PrevDistance = 0;
    int32_t Colour = 0;
    bool Visible = false;
};

class TBullets {
public:
    explicit TBullets(RunContext& run);
    ~TBullets();
    TBullets(const TBullets&) = delete;
    TBullets& operator=(const TBullets&) = delete;
    void FireBullet(int32_t colour, float x, float y, float angle, float speed, float offset,
                    bool withSound);
    // Flight, and hits on enemies and boxes of the world.
    void UpdateBullets(LevelWorld& world);
    void DrawBullets();

    tv::Mesh* Mesh = nullptr;
    TBullet Slots[101];   // 1..100 used

private:
    RunContext& run_;
};

}  // namespace grumlet
