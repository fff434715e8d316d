// Enemies: one manager per level holding 100 enemy slots. Slot i is owner i
// of the animation tables and the named timers (owner 0 is the hero).
#pragma once

#include "base/LevelTypes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tv {
class Mesh;
}

namespace grumlet {

class LevelStage;
class Tgoodies;
struct RunContext;
struct TProgress;

constexpr int kEnemySlots = 100;

struct TEnemy {
    bool Active = false;
    bool Dying = false;          // killed, fading out; neither touches nor can be hit
    float Size = 0;              // billboard scale
    int32_t Direction = 0;       // 0 right, 1 left
    bool OnScreen = false;       // within 12.8 of the camera in x
    int32_t Species = 0;         // 1..5
    float OldX = 0, OldY = 0;    // position before the current move
    float X = 0, Y = 0, Z = 0;   // origin, FootOffset above the feet
    float SpeedX = 0;
    float JumpTopY = 0;
    float SupportY = 0;          // top of the box under it, 0 = none
    float SpeedY = 0;
    float FloorY = 0;            // height the origin rests at
    float HalfWidth = 0;         // touching, stomping and ball hits
    float StompLow = 0;          // stomp band relative to Y
    float HomeX = 0;             // centre of the patrol path
    float FootOffset = 0;
    float StompHigh = 0;         // top of the stomp band and of the body
    float TerrainY = 0;          // terrain under it + FootOffset
    std::string Name;            // prefix of the sprite texture names
    int32_t Surface = 0;         // of the box under it, 0 on terrain
    bool StepArmed = false;
    float Speed = 0;
    int32_t HitPoints = 0;
    bool Flying = false;
    int32_t PatrolRange = 0;     // half-length of the path, 0 = to a wall or an edge
    int32_t DropGoodie = 0;      // goodie kind left behind when killed, 0 = none
    int16_t StepFrame = 0;       // frame that sounds a step, -1 = never
    bool Hit = false;            // stomped or shot, served by the enemy's next think
    float HitFlash = 0;          // seconds left of the hit highlight
    int32_t LastCollide = 0;     // the last box collision: 0 free, 1 on a platform, 2 a wall
};

// Built with the run context, through which it creates and frees its engine
// objects; the level world that owns it is passed to its steps.
class Tai {
public:
    // Loads the sprite frames of all species and makes the shared billboard.
    explicit Tai(RunContext& run);
    ~Tai();
    Tai(const Tai&) = delete;
    Tai& operator=(const Tai&) = delete;

    // Spawns the enemies of lvl/level<level>/cpu.rdi; a level without that
    // file has none.
    void LoadEnemies(LevelStage& world, int level);
    // Fills the first free slot; false when all 100 are taken. A direction of
    // -1 picks one at random; y 0 means on the ground.
    bool SpawnEnemy(const LevelStage& world, int32_t direction, uint8_t species, float x, float y,
                    int32_t patrolRange, int32_t dropGoodie);
    // Visibility, contact with the hero, patrol turns and walking speed.
    void UpdateEnemies(LevelStage& world);
    // The hero layer's enemy step: every live or dying enemy moves, falls,
    // takes its hits, animates and is drawn. Hits change the score and a kill
    // may leave a goodie behind.
    void DrawEnemies(LevelStage& world, Tgoodies* goodies, TProgress& progress);
    // A stomp or a ball hit enemy slot 1..100.
    void MarkHit(int slot);
    // Live (not dying) enemies.
    int ActiveCount() const;

    tv::Mesh* Mesh = nullptr;
    int32_t TextureIds[201] = {};   // 1..TextureCount used
    int32_t TextureCount = 0;
    TEnemy Slots[kEnemySlots + 1];   // 1..100 used

private:
    void EnemyThink(LevelStage& world, Tgoodies* goodies, TProgress& progress, int i);
    // Places enemy i's sprite on the shared mesh; false when it cannot reach
    // the view, and so need not be drawn.
    bool PlaceEnemySprite(const LevelStage& world, int i);
    // Walls, ceilings and the box to stand on: 2 when pushed back by a solid
    // box, else 1 when standing on a platform, else 0.
    int EnemyCollide(const LevelStage& world, int i);
    // Sorts the level's boxes into columns along x once per pass (lifts and
    // doors move boxes), by where an enemy may stand for each box to matter,
    // so that an enemy tests only those rather than all of them.
    void IndexBoxes(const LevelStage& world);
    size_t Column(float x) const {
        const float last = static_cast<float>(columnStart_.size() - 2);
        return static_cast<size_t>(std::clamp((x - gridLeft_) / gridWidth_, 0.0f, last));
    }
    // The boxes that may matter to an enemy standing anywhere in [lo, hi],
    // in box order.
    const std::vector<int>& BoxesNear(float lo, float hi);
    void KillEnemy(LevelStage& world, Tgoodies* goodies, TProgress& progress, int i);
    void Play(const std::string& sound, float factor);

    RunContext& run_;
    // The sprites' bob and the tick it was worked out for (none yet).
    float wave_ = 0;
    int64_t waveTick_ = INT64_MIN;
    float gridLeft_ = 0, gridWidth_ = 1;   // x of the first column, width of a column
    std::vector<int> columnStart_;         // column c holds gridBoxes_[start[c]..start[c+1])
    std::vector<int> gridBoxes_;
    std::vector<std::pair<float, float>> reach_;   // by box: where an enemy may stand for it to matter
    std::vector<std::array<float, 3>> indexedSides_;   // by box: x, left, right when last indexed
    static constexpr size_t kNearWords = (kMaxCollisionBoxes + 1 + 63) / 64;
    // By slot: the sprite picture last looked up, and what it was looked up for.
    struct SpritePicture {
        std::string name;
        int32_t frame = -1;
        uint64_t texturesChanged = ~uint64_t{0};
        int texture = 0;
    };
    SpritePicture pictures_[kEnemySlots + 1];
    std::vector<int> near_;
};

}  // namespace grumlet
