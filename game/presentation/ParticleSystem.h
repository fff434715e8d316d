// Particle effects requested by name, drawn in depth bands by the object pass.
#pragma once

#include <cstdint>
#include <string>

namespace grumlet {

class TMainForm;

class TParticleSystem {
public:
    explicit TParticleSystem(TMainForm& game);
    ~TParticleSystem();
    void Emit(const std::string& name, int count, float x, float y, float size, float lifetime,
              int32_t colour, float alpha);
    void UpdateParticles();
    void BeginParticleFrame();
    void DrawParticleLayer(float zMin, float zMax);

    int32_t LiveCount = 0;
    int32_t DrawnCount = 0;

private:
    TMainForm& game_;
};

}  // namespace grumlet
