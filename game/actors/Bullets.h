// The hero's thrown balls: one manager per level with 100 slots, built with
// the run context through which it creates and frees its engine objects.
//
// A ball flies along a straight line that sags ever faster and ends when it
// enters a solid box, touches the ground, hits an enemy on screen or leaves
// the view. Its hits are tested at five points of the stretch flown in the
// previous step, so a fast ball can pass a thin box between two of them.
#pragma once

#include <cstdint>
#include <vector>

namespace tv {
class Mesh;
}

namespace grumlet {

class LevelStage;
class Tai;
struct RunContext;

constexpr int kBulletSlots = 100;

struct TBullet {
    float SampleX[6] = {};   // 1..5 used: the stretch of the previous step
    float SampleY[6] = {};
    float OriginX = 0, OriginY = 0;   // start of the flight line; OriginY sinks
    float Angle = 0;                  // degrees, 0 = +x
    bool Active = false;
    float Speed = 0;
    float Distance = 0;
    float PrevDistance = 0;
    int32_t Colour = 0;
    bool Visible = false;    // within the view in the last update
    // Cosine and sine of the angle whose bits are TrigOf, when TrigKnown
    // (kept from the last update: a ball's angle stays as thrown, and the
    // library's cosine and sine in double precision cost more than the rest
    // of its flight).
    bool TrigKnown = false;
    uint32_t TrigOf = 0;
    float Cos = 1, Sin = 0;
};

class TBullets {
public:
    explicit TBullets(RunContext& run);
    ~TBullets();
    TBullets(const TBullets&) = delete;
    TBullets& operator=(const TBullets&) = delete;
    // Takes the lowest free slot; with all 100 in flight the shot is lost.
    void FireBullet(int32_t colour, float x, float y, float angle, float speed, float offset,
                    bool withSound);
    // Flight, then the box, ground and enemy tests and culling. The first
    // ball to end stops the tests for this frame; the rest wait for the next.
    void UpdateBullets(LevelStage& world, Tai* enemies);
    void DrawBullets();
    int ActiveCount() const;

    tv::Mesh* Mesh = nullptr;
    TBullet Slots[kBulletSlots + 1];   // 1..100 used

private:
    // True when the ball ends in a solid box, on the ground or in an enemy.
    bool Ends(LevelStage& world, Tai* enemies, TBullet& b);

    RunContext& run_;
    int textureId_ = 0;
    // The solid boxes near the camera, in box order: the same for every ball
    // of one update, so found once per update.
    std::vector<int> solidNear_;
};

}  // namespace grumlet
