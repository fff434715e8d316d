#include "sound/SoundManager.h"

namespace grumlet {

// Placeholder until the sound device layer lands: the game runs silent.
struct TVelmoraSoundSystem::Impl {};

TVelmoraSoundSystem::TVelmoraSoundSystem(const SoundManagerConfig&) {}
TVelmoraSoundSystem::~TVelmoraSoundSystem() = default;
void TVelmoraSoundSystem::LoadSoundCatalogue(const std::string&) {}
void TVelmoraSoundSystem::LoadSound(const std::string&, bool, float, float, bool) {}
void TVelmoraSoundSystem::PlaySound(const std::string&, float) {}
bool TVelmoraSoundSystem::IsSoundPlaying(const std::string&) { return false; }
void TVelmoraSoundSystem::StopSound(const std::string&) {}
void TVelmoraSoundSystem::FadeOutSound(const std::string&, bool) {}
void TVelmoraSoundSystem::FadeInSound(const std::string&, float) {}
void TVelmoraSoundSystem::StopAllSounds() {}
void TVelmoraSoundSystem::UnloadSound(const std::string&) {}
void TVelmoraSoundSystem::UpdateSounds(float) {}

}  // namespace grumlet
