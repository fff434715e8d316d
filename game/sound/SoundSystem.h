// The sound device: owns the sound library's lifetime and one TSound per
// loaded sound file. It knows nothing of the game; every message it has goes
// through OnLog, it never shows a dialog.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "sound/Squall.h"

namespace grumlet {

class TSoundSystem;

// Kinds of sound.
enum : uint8_t {
    kSoundPositional = 0,
    kSoundPlain = 1,          // sample held in memory
    kSoundPlainStreamed = 2,  // sample not held in memory
};

// Created and destroyed only by its device (CreateSound, FreeSound).
class TSound {
public:
    ~TSound();
    TSound(const TSound&) = delete;
    TSound& operator=(const TSound&) = delete;

    void Load(const std::string& path, uint8_t kind);
    int32_t SetVolume(int32_t volume);
    int32_t Play(const std::array<float, 3>& position, const std::array<float, 3>& velocity,
                 bool loop);
    int32_t PlayAtOrigin(bool loop);
    void Stop();
    void Pause();
    void Unload();

    TSoundSystem& Owner() const { return owner_; }

    int32_t SampleId = 0;
    int32_t ChannelId = 0;
    std::array<float, 3> Velocity{0.0f, 0.0f, 0.0f};
    uint8_t Kind = 0;
    int32_t Frequency = 0;
    std::array<float, 3> Position{0.0f, 0.0f, 0.0f};
    bool Loop = false;
    int32_t MaxDistance = 4000;
    int32_t MinDistance = 400;
    int32_t Volume = 80;
    std::string Path;  // lower-cased
    bool Loaded = false;

    // Playback state of the sound manager.
    int32_t BaseVolume = 0;
    float FadeLevel = 0.0f;
    float FadeInRate = 0.0f;
    bool FadingIn = false;
    bool FadingOut = false;
    int32_t SavedVolume = 0;
    bool StopAtFadeEnd = false;
    bool PlayedThisFrame = false;

private:
    friend class TSoundSystem;
    explicit TSound(TSoundSystem& owner) : owner_(owner) {}
    TSoundSystem& owner_;
};

class TSoundSystem {
public:
    using LogFn = std::function<void(const std::string&)>;

    // Sets the listener factors and initialises the library. Returns nothing
    // when the library cannot start (its failure code goes to *initError).
    static std::unique_ptr<TSoundSystem> Create(SquallApi& library, int* initError = nullptr);
    ~TSoundSystem();
    TSoundSystem(const TSoundSystem&) = delete;
    TSoundSystem& operator=(const TSoundSystem&) = delete;

    void SetFactors(float rolloff, float distance, float doppler);
    // A new sound of this device, loaded from path (also when the load fails).
    TSound* CreateSound(const std::string& path, uint8_t kind);
    // Destroys one sound of this device (unloading its sample when loaded).
    void FreeSound(TSound* sound);
    // The last sound whose Path equals key, ignoring letter case.
    TSound* FindSound(const std::string& key) const;
    int SoundCount() const { return static_cast<int>(Sounds.size()); }
    void Log(const std::string& text) const;
    // The file a sound path names: relative paths are looked up in Folder,
    // ignoring letter case and with a backslash as a folder separator; nothing when
    // there is no such file (or the path leaves Folder).
    std::optional<std::string> LocateFile(const std::string& path) const;

    SquallApi& Library() const { return library_; }

    // Creation order; changed only through CreateSound and FreeSound.
    std::vector<std::unique_ptr<TSound>> Sounds;
    LogFn OnLog;
    // The folder sound paths are relative to (the game folder, ending in
    // '/'); empty: paths are used as they are given. Messages and Path keep
    // the path as the caller gave it.
    std::string Folder;
    float RolloffFactor = 0.003f;
    float DistanceFactor = 0.032f;
    float DopplerFactor = 1.0f;

private:
    friend class TSound;
    explicit TSoundSystem(SquallApi& library) : library_(library) {}
    SquallApi& library_;

    // The last sound of every path, ignoring letter case: every play looks
    // its sound up by path. Made again after a sound is created, loaded or
    // freed.
    struct PathHash {
        size_t operator()(const std::string& path) const;
    };
    struct PathEqual {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    mutable std::unordered_map<std::string, TSound*, PathHash, PathEqual> byPath_;
    mutable bool byPathKnown_ = false;
};

}  // namespace grumlet
