// Particle effects requested by name, drawn in depth bands by the object pass.
// One system per level with a fixed pool of 600 slots, built with the run
// context through which it creates and frees its engine objects. Nothing is
// allocated after it is built.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tv {
class Mesh;
}

namespace grumlet {

class LevelStage;
struct RunContext;

constexpr int kParticleSlots = 600;
constexpr int kParticleTextures = 7;

// Spawn depths of the three bands the object pass draws; every particle sits
// a little in front of its band's depth, by its slot number / 10000.
namespace ParticleDepth {
constexpr float Far = 25.15f, Middle = 24.95f, Front = 24.75f;
}

struct TParticle {
    uint8_t Active = 0;
    uint8_t Visible = 0;   // inside the horizontal view window at the last update
    float X = 0, Y = 0, Z = 0;
    int32_t Texture = 0;   // 1..7, index into Meshes
    float VelX = 0, VelY = 0;   // units per second
    float Size = 0;
    float SizeChange = 0;   // over the whole lifetime
    float SizeRate = 0;     // per second
    float ColourR = 0, ColourG = 0, ColourB = 0, ColourA = 0;
    // ColourR, G and B packed as a drawn colour's bytes (alpha byte 0): set
    // with them at the spawn, so that a draw packs only the fading alpha.
    uint32_t Rgb = 0;
    float Alpha = 0;
    float FadeRate = 0;     // per second
    uint8_t Glow = 0;       // 1 = additive glow, 0 = plain blending
    float Life = 0;         // seconds left
    float Spin = 0;         // roll = tick count x 0.1 x Spin degrees
    uint8_t Drawn = 0;      // already drawn this frame
    uint8_t Snow = 0;       // a snowflake: neither ages nor dies, drifts round the view
};

class TParticleSystem {
public:
    explicit TParticleSystem(RunContext& run);
    ~TParticleSystem();
    TParticleSystem(const TParticleSystem&) = delete;
    TParticleSystem& operator=(const TParticleSystem&) = delete;

    // Spawns the named effect at (x, y); what size and lifetime mean depends
    // on the effect. Random numbers come from the run's generator. An unknown
    // name spawns nothing.
    void Emit(std::string_view name, int count, float x, float y, float size, float lifetime,
              int32_t colour, float alpha);
    // Fills the lowest free slot; false when the pool is full or the particle
    // would have no life at all (lifetime not above 0). A depth of 0 means the
    // front band. The colour's alpha byte is not used: alpha is.
    bool SpawnParticle(int texture, int32_t colour, float x, float y, float z, float lifetime,
                       float size, float sizeChange, float alpha, float velX, float velY,
                       bool glow, float spin);
    void KillParticle(int slot);
    // Ages and moves the particles, culls them by the world's camera, ages
    // the oldest faster when too many are alive, and keeps the snow of a
    // snowing level going.
    void UpdateParticles(const LevelStage& world);
    void BeginParticleFrame();
    // Draws the live, visible particles with zMin <= Z <= zMax that were not
    // drawn yet this frame.
    void DrawParticleLayer(float zMin, float zMax);

    tv::Mesh* Meshes[kParticleTextures + 1] = {};   // 1..7
    int32_t LiveCount = 0;    // alive at the start of the last update
    int32_t DrawnCount = 0;   // drawn in the current frame
    TParticle Slots[kParticleSlots + 1];   // 1..600 used

private:
    // SpawnParticle giving the slot it filled, 0 for none.
    int Spawn(int texture, int32_t colour, float x, float y, float z, float lifetime, float size,
              float sizeChange, float alpha, float velX, float velY, bool glow, float spin);
    void SpawnSnowflake(float x, float y);
    void KeepSnowing(const LevelStage& world, float dt, float halfWindow);

    RunContext& run_;
    int32_t textureIds_[kParticleTextures + 1] = {};
    bool snowStarted_ = false;
    float snowDrift_ = 0;   // sideways speed of the snow, easing toward the wind
    // No free slot lies below this one. Reset by each update and frame, so
    // that slots emptied from outside between frames are found again.
    int firstMaybeFree_ = 1;
};

}  // namespace grumlet
