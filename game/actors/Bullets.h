// The hero's thrown balls: one manager per level with 100 slots.
#pragma once

#include <cstdint>

namespace tv {
class Mesh;
}

namespace grumlet {

class TMainForm;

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
    explicit TBullets(TMainForm& game);
    ~TBullets();
    void FireBullet(int32_t colour, float x, float y, float angle, float speed, float offset,
                    bool withSound);
    void UpdateBullets();
    void DrawBullets();

    tv::Mesh* Mesh = nullptr;
    TBullet Slots[101];   // 1..100 used

private:
    TMainForm& game_;
};

}  // namespace grumlet
