/*
 * Initialises the sound library and owns one TSound per created sound, each wrapping a library
 * sample and the channel of its last play. Sounds that load the same path as the same kind share
 * one sample, which is released only when no other loaded sound holds it. Look-up by path uses a
 * map rebuilt lazily whenever byPathKnown_ is cleared; creating, loading and freeing a sound all
 * clear it. The destructor frees sounds last to first, then shuts the library.
 */
#include "sound/SoundSystem.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/FilePath.h"
#include "sound/SoundFiles.h"

namespace grumlet {
namespace {

using soundfiles::LowerAscii;

constexpr const char* kClassName = "TSoundSystem";

bool IsFile(const std::string& path) {
    std::error_code ec;
    // Directories and empty paths do not count, and a filesystem error reads as no file.
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// ---------------------------------------------------------------------------
// TSound
// ---------------------------------------------------------------------------

TSound::~TSound() {
    if (Loaded) Unload();
}

void TSound::Load(const std::string& path, uint8_t kind) {
    // However the load ends, the device's look-up by path is made again.
    struct ForgetPaths {
        TSoundSystem& device;
        // Load changes Path and Loaded, which the map is built from, so every way out of Load must
        // make the map stale.
        ~ForgetPaths() { device.byPathKnown_ = false; }
    } forget{owner_};
    // Reloading first releases this sound's own sample, or its share of it.
    if (Loaded) Unload();
    const std::optional<std::string> file = owner_.LocateFile(path);
    if (!file) {
        owner_.Log("Sound not loaded: File \"" + path + "\" doesnt exists");
        return;
    }
    // The same file loaded twice as the same kind plays from one sample. Only
    // a sample that is really there is shared: not this sound's own old one,
    // not one whose load failed.
    if (const TSound* same = owner_.FindSound(path);
        same && same != this && same->Loaded && same->Kind == kind) {
        // Only the handle is copied; Unload releases the sample when its last loaded holder goes.
        SampleId = same->SampleId;
        Path = same->Path;
        Kind = same->Kind;
        Loaded = true;
        return;
    }
    Kind = kind;
    // Path is stored lower-cased, while messages keep the caller's spelling.
    Path = LowerAscii(path);
    // Positional and plain sounds are decoded into memory; only the streamed kind is read from its
    // file on each play.
    const int inMemory = kind != kSoundPlainStreamed ? 1 : 0;
    SampleId = owner_.Library().SQUALL_Sample_LoadFile(file->c_str(), inMemory, nullptr);
    // Library failures are negative and 0 is no valid handle, so both leave Loaded false.
    if (SampleId < 1) {
        owner_.Log("Sound not loaded: " + path + ". ErrorCode: " + std::to_string(SampleId));
        return;
    }
    owner_.Log("Sound loaded: " + path);
    Loaded = true;
}

int32_t TSound::SetVolume(int32_t volume) {
    Volume = volume;
    // Stores Volume even when no channel exists yet, because Play passes it as the starting
    // volume.
    return owner_.Library().SQUALL_Channel_SetVolume(ChannelId, volume);
}

int32_t TSound::Play(const std::array<float, 3>& position, const std::array<float, 3>& velocity,
                     bool loop) {
    Position = position;
    Velocity = velocity;
    Loop = loop;
    SquallApi& library = owner_.Library();
    switch (Kind) {
        case kSoundPositional:
            // 50 is the priority, which the library does not use; the distances go as floats.
            ChannelId = library.SQUALL_Sample_Play3DEx(
                SampleId, Loop ? 1 : 0, 0, 1, Position.data(), Velocity.data(), 50, Volume,
                Frequency, static_cast<float>(MinDistance), static_cast<float>(MaxDistance));
            break;
        case kSoundPlain:
        case kSoundPlainStreamed:
            // 128 is the priority; pan 50 is the centre.
            ChannelId = library.SQUALL_Sample_PlayEx(SampleId, Loop ? 1 : 0, 0, 1, 128, Volume,
                                                     Frequency, 50);
            break;
        default:
            // ChannelId keeps its previous value.
            break;  // an unknown kind plays nothing
    }
    return ChannelId;
}

int32_t TSound::PlayAtOrigin(bool loop) { return Play({0, 0, 0}, {0, 0, 0}, loop); }

void TSound::Stop() {
    // Stops every channel of the sample, so sounds sharing this SampleId stop too; 0 is never a
    // live channel handle.
    owner_.Library().SQUALL_Sample_Stop(SampleId);
    ChannelId = 0;
}

// resume 0 pauses; ChannelId is kept, so a later play starts a new channel.
void TSound::Pause() { owner_.Library().SQUALL_Sample_Pause(SampleId, 0); }

void TSound::Unload() {
    // A sample shared with another loaded sound stays for that sound.
    const bool shared = std::any_of(
        owner_.Sounds.begin(), owner_.Sounds.end(), [this](const std::unique_ptr<TSound>& s) {
            // FreeSound and the device destructor take a sound out of Sounds before destroying it,
            // so this check sees only the other sounds.
            return s.get() != this && s->Loaded && s->SampleId == SampleId;
        });
    if (!shared) owner_.Library().SQUALL_Sample_Unload(SampleId);
    Loaded = false;
    owner_.Log("Sound unloaded: " + Path);
}

// ---------------------------------------------------------------------------
// TSoundSystem
// ---------------------------------------------------------------------------

std::unique_ptr<TSoundSystem> TSoundSystem::Create(SquallApi& library, int* initError) {
    std::unique_ptr<TSoundSystem> device(new TSoundSystem(library));
    // Factors are set before SQUALL_Init, which the library allows; they apply once it starts.
    device->SetFactors(0.003f, 0.032f, 1.0f);
    const int result = library.SQUALL_Init(nullptr);
    // 0 on success, the negative code otherwise.
    if (initError) *initError = result < 0 ? result : 0;
    if (result < 0) {
        device->Log(std::string(kClassName) + ": Unable init sound system. ErrorCode: " +
                    std::to_string(result));
        // The half-made device is destroyed on return, and its destructor still calls SQUALL_Free.
        return nullptr;
    }
    return device;
}

TSoundSystem::~TSoundSystem() {
    // Each sound is moved out and popped before it is destroyed, so its Unload sees only earlier
    // sounds; a shared sample is released by its last holder.
    while (!Sounds.empty()) {  // last to first
        std::unique_ptr<TSound> last = std::move(Sounds.back());
        Sounds.pop_back();
    }
    // Runs after every sound is gone, so no sample is released after the library stops.
    library_.SQUALL_Free();
}

void TSoundSystem::SetFactors(float rolloff, float distance, float doppler) {
    RolloffFactor = rolloff;
    DistanceFactor = distance;
    DopplerFactor = doppler;
    if (const int code = library_.SQUALL_Listener_SetRolloffFactor(RolloffFactor); code < 0) {
        Log(std::string(kClassName) + ": Unable to set RolloffFactor. ErrorCode: " +
            std::to_string(code));
        // On failure the field is read back from the library, so it reports the factor in force.
        library_.SQUALL_Listener_GetRolloffFactor(&RolloffFactor);
    }
    if (const int code = library_.SQUALL_Listener_SetDistanceFactor(DistanceFactor); code < 0) {
        Log(std::string(kClassName) + ": Unable to set DistanceFactor. ErrorCode: " +
            std::to_string(code));
        library_.SQUALL_Listener_GetDistanceFactor(&DistanceFactor);
    }
    if (const int code = library_.SQUALL_Listener_SetDopplerFactor(DopplerFactor); code < 0) {
        Log(std::string(kClassName) + ": Unable to set DopplerFactor. ErrorCode: " +
            std::to_string(code));
        library_.SQUALL_Listener_GetDopplerFactor(&DopplerFactor);
    }
}

TSound* TSoundSystem::CreateSound(const std::string& path, uint8_t kind) {
    // The new sound's Path changes during Load, so the map is made stale here as well.
    byPathKnown_ = false;
    Sounds.push_back(std::unique_ptr<TSound>(new TSound(*this)));
    TSound* sound = Sounds.back().get();
    sound->Load(path, kind);
    return sound;
}

void TSoundSystem::FreeSound(TSound* sound) {
    auto it = std::find_if(Sounds.begin(), Sounds.end(),
                           [sound](const std::unique_ptr<TSound>& s) { return s.get() == sound; });
    // A pointer this device does not own is ignored.
    if (it == Sounds.end()) return;
    // Out of the list first, so that the list is whole while it unloads.
    byPathKnown_ = false;
    // doomed is destroyed when the function returns, and ~TSound unloads a sample that is still
    // loaded.
    std::unique_ptr<TSound> doomed = std::move(*it);
    Sounds.erase(it);
}

size_t TSoundSystem::PathHash::operator()(const std::string& path) const {
    // 64-bit FNV-1a over lower-cased bytes, matching PathEqual: "SFX\A.ogg" and "sfx\a.ogg" hash
    // alike, as the map requires for keys it treats as equal.
    size_t h = 14695981039346656037ull;
    for (char c : path) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return h;
}

bool TSoundSystem::PathEqual::operator()(const std::string& a, const std::string& b) const {
    return soundfiles::EqualsIgnoringCase(a, b);
}

TSound* TSoundSystem::FindSound(const std::string& key) const {
    if (!byPathKnown_) {
        byPath_.clear();
        // Sounds go in creation order and later ones overwrite, so the last sound of a path wins;
        // sounds whose load failed are included.
        for (const auto& sound : Sounds) byPath_.insert_or_assign(sound->Path, sound.get());
        byPathKnown_ = true;
    }
    const auto it = byPath_.find(key);
    return it == byPath_.end() ? nullptr : it->second;
}

std::optional<std::string> TSoundSystem::LocateFile(const std::string& path) const {
    // Without a Folder the path is used as given and must name a regular file.
    if (Folder.empty()) return IsFile(path) ? std::optional<std::string>(path) : std::nullopt;
    // A directory found in Folder is rejected too.
    const auto found = tv::FindGameFile(Folder, path);
    if (!found || !IsFile(*found)) return std::nullopt;
    return found;
}

void TSoundSystem::Log(const std::string& text) const {
    // With no OnLog set, messages are dropped.
    if (OnLog) OnLog(text);
}

}  // namespace grumlet
