// The game's sound manager: sounds addressed by short name (sfx/<name>.ogg),
// volumes scaled by the settings, fades advanced once per frame.
//
// Without a sound device the game runs silent: every operation does nothing
// and IsSoundPlaying answers false.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sound/SoundSystem.h"
#include "sound/Squall.h"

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
    // Room for the whole catalogue (100 sections) and the sounds loaded at
    // run time on top of it.
    static constexpr size_t kTableCapacity = 120;

    explicit TVelmoraSoundSystem(const SoundManagerConfig& config);
    // library: the sound library to use instead of OpenAL (tests).
    TVelmoraSoundSystem(const SoundManagerConfig& config, std::unique_ptr<SquallApi> library);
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

    // The device; nothing when no sound device could be opened.
    TSoundSystem* Device() const;
    // The loaded sounds in load order.
    const std::vector<TSound*>& SoundTable() const;
    // The sound a name answers to, or nothing.
    TSound* FindSound(const std::string& name) const;

    struct Impl;

private:
    void Log(const std::string& text) const;
    void ErrorBox(const std::string& text) const;
    std::unique_ptr<Impl> impl_;
};

}  // namespace grumlet
