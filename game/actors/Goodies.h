// Collectibles of a level: one manager per level with 200 slots.
#pragma once

#include <cstdint>

namespace tv {
class Mesh;
}

namespace grumlet {

class TMainForm;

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
    explicit Tgoodies(TMainForm& game);
    ~Tgoodies();
    void LoadGoodies(int level);
    bool SpawnGoodie(int kind, float x, float y);
    void CheckGoodiePickup();
    void DrawGoodies();

    tv::Mesh* Mesh = nullptr;
    int32_t Palette[8] = {};
    TGoodie Items[201];   // 1..200 used

private:
    TMainForm& game_;
};

}  // namespace grumlet
