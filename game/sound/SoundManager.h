// The game's sound manager: sounds addressed by short name (sfx/<name>.ogg),
// volumes scaled by the settings, fades advanced once per frame.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace grumlet {

struct SoundManagerConfig {
    std::string gameDir;          // ends in '/'
    float sfxVolume = 1.0f;
    float musicVolume = 1.0f;
    std::function<void(const std::string&)> log;                        // engine log line
    std::function<void(const std::string& text, const std::string& caption)> errorBox;
};

class TVelmoraSoundSystem {
public:
    explicit TVelmoraSoundSystem(const SoundManagerConfig& config);
    ~TVelmoraSoundSystem();
    TVelmoraSoundSystem(const TVelmoraSoundSystem&) = delete;
    TVelmoraSoundSystem& operator=(const TVelmoraSoundSystem&) = delete;

    void LoadSoundCatalogue(const std::string& path);
    void LoadSound(const std::string& name, bool loop, float volume, float pitch, bool music);
    void PlaySound(const std::string& name, float factor);
    bool IsSoundPlaying(const std::string& name);
    void StopSound(const std::string& name);
    void FadeOutSound(const std::string& name, bool stopAtEnd);
    void FadeInSound(const std::string& name, float rate);
    void StopAllSounds();
    void UnloadSound(const std::string& name);
    void UpdateSounds(float frameMs);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace grumlet
