#include "presentation/ParticleSystem.h"

namespace grumlet {

// Effects arrive with their own work; until then Emit spawns nothing.
TParticleSystem::TParticleSystem(RunContext& run) : run_(run) {}
TParticleSystem::~TParticleSystem() = default;
void TParticleSystem::Emit(const std::string&, int, float, float, float, float, int32_t, float) {}
void TParticleSystem::UpdateParticles(const LevelWorld&) {}
void TParticleSystem::BeginParticleFrame() {}
void TParticleSystem::DrawParticleLayer(float, float) {}

}  // namespace grumlet
