// Particle effects requested by name, drawn in depth bands by the object pass.
// One system per level, built with the run context through which it creates
// and frees its engine objects.
#pragma once

#include <cstdint>
#include <string>

namespace grumlet {

class LevelWorld;
struct RunContext;

class TParticleSystem {
public:
    explicit TParticleSystem(RunContext& run);
    ~TParticleSystem();
    TParticleSystem(const TParticleSystem&) = delete;
    TParticleSystem& operator=(const TParticleSystem&) = delete;
    // Spawns the named effect; draws its random numbers from the run's generator.
    void Emit(const std::string& name, int count, float x, float y, float size, float lifetime,
              int32_t colour, float alpha);
    // Ages and moves the particles; visibility follows the world's camera.
    void UpdateParticles(const LevelWorld& world);
    void BeginParticleFrame();
    void DrawParticleLayer(float zMin, float zMax);

    int32_t LiveCount = 0;
    int32_t DrawnCount = 0;

private:
    RunContext& run_;
};

}  // namespace grumlet
