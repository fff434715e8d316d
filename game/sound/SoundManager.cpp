/*
 * Wraps the sound device for the game: each sound is addressed by a short name that becomes the
 * key "sfx\<name>.ogg", and the device matches that key ignoring letter case. The constructor
 * opens the library and device, then loads the numbered sections of sfx/sound.rdi; later loads add
 * to a table capped at kTableCapacity. Play, fade and stop calls look the sound up by key each
 * time. UpdateSounds must run once per frame to clear the one-play-per-frame guard and advance
 * fades. With no device, look-ups return null and these calls do nothing.
 */
#include "sound/SoundManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>

#include "engine/FilePath.h"
#include "base/IniFile.h"
#include "sound/SoundFiles.h"

namespace grumlet {
namespace {

// Nearest integer, halves to even (the default floating-point rounding mode).
int32_t RoundVolume(double value) {
    // NaN or infinity gives 0; clamping first keeps the cast in range, e.g. 1e12 becomes INT_MAX.
    if (!std::isfinite(value)) return 0;
    const double clamped = std::clamp(value, double{INT_MIN}, double{INT_MAX});
    return static_cast<int32_t>(std::nearbyint(clamped));
}

// Catalogue sections are named "1" up to this number; sections named outside this range are never
// read.
constexpr int kCatalogueSections = 100;

// Sound files larger than this (music, ambience, jingles of many seconds) play
// from their file through a short buffer queue instead of being decoded whole
// at load: decoded, a 30-second stereo loop is 5 MB and most of a level
// load's CPU. Effects are a few kilobytes and stay decoded for instant play.
constexpr std::uintmax_t kStreamedFileBytes = 64 * 1024;

// A file whose size cannot be read counts as small, so it is decoded whole.
bool PlaysFromFile(const std::string& path) {
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    return !error && bytes > kStreamedFileBytes;
}

}  // namespace

struct TVelmoraSoundSystem::Impl {
    SoundManagerConfig config;
    std::unique_ptr<SquallApi> library;
    std::unique_ptr<TSoundSystem> device;  // goes before the library
    // Not owning: the device's Sounds list owns each TSound, so an entry here must be erased
    // before the device frees it.
    std::vector<TSound*> table;            // load order

    // A sound's path as the data names it, relative to the game folder; the
    // device finds the file and keeps this text for its messages.
    static std::string Key(const std::string& name) { return "sfx\\" + name + ".ogg"; }
    // The key of the last look-up, its text kept: every play looks one up.
    std::string lookUp;
};

TVelmoraSoundSystem::TVelmoraSoundSystem(const SoundManagerConfig& config)
    : TVelmoraSoundSystem(config, nullptr) {}

TVelmoraSoundSystem::TVelmoraSoundSystem(const SoundManagerConfig& config,
                                         std::unique_ptr<SquallApi> library)
    : impl_(std::make_unique<Impl>()) {
    impl_->config = config;
    // With no library given, the OpenAL one is used; the device keeps only a reference, so the
    // library must outlive it, which Impl's member order and the destructor provide.
    impl_->library = library ? std::move(library) : CreateOpenAlSquall();
    int initError = 0;
    impl_->device = TSoundSystem::Create(*impl_->library, &initError);
    // On failure the device stays null and the table empty; every later method checks the device
    // or finds nothing.
    if (!impl_->device) {
        Log("TSoundSystem: Unable init sound system. ErrorCode: " + std::to_string(initError) +
            " - no sound device, the game runs without sound");
        return;
    }
    // Device messages reach the engine log with the "SS : " prefix through this manager's Log.
    impl_->device->OnLog = [this](const std::string& text) { Log(text); };
    // The device resolves the relative sound keys against the game folder.
    impl_->device->Folder = config.gameDir;
    // Applies the listener factors that Create set before SQUALL_Init.
    impl_->library->SQUALL_Listener_Update();
    LoadSoundCatalogue(config.gameDir + "sfx/sound.rdi");
}

TVelmoraSoundSystem::~TVelmoraSoundSystem() {
    // The table holds only raw pointers; clearing it first leaves no pointer to sounds about to be
    // freed.
    impl_->table.clear();
    // Reset here, while impl_ and its config still exist, because unloading each sound logs
    // through OnLog, which calls back into Log.
    impl_->device.reset();  // unloads every sound and shuts the library
}

void TVelmoraSoundSystem::Log(const std::string& text) const {
    if (impl_->config.log) impl_->config.log("SS : " + text);
}

void TVelmoraSoundSystem::ErrorBox(const std::string& text) const {
    if (impl_->config.errorBox)
        impl_->config.errorBox(text, "Error");
    else
        Log(text);
}

TSoundSystem* TVelmoraSoundSystem::Device() const { return impl_->device.get(); }

const std::vector<TSound*>& TVelmoraSoundSystem::SoundTable() const { return impl_->table; }

TSound* TVelmoraSoundSystem::FindSound(const std::string& name) const {
    if (!impl_->device) return nullptr;
    std::string& key = impl_->lookUp;
    // Builds the same text as Impl::Key in a reused string, so a look-up does not allocate once
    // its capacity suffices; "Door" finds a sound loaded as "sfx\door.ogg".
    key.assign("sfx\\").append(name).append(".ogg");
    return impl_->device->FindSound(key);
}

void TVelmoraSoundSystem::LoadSoundCatalogue(const std::string& path) {
    if (!impl_->device) return;
    // The catalogue file is matched ignoring letter case after its slashes are normalised.
    const auto file = tv::FindPathIgnoringCase(tv::NormalizeSlashes(path));
    if (!file) {
        ErrorBox("No SFX filelist");
        return;
    }
    const IniFile ini(*file);
    // A parse problem is logged, and reading goes on with whatever sections the file yields.
    if (!ini.Problem().empty()) Log("sound.rdi " + ini.Problem() + ", not read");
    for (int n = 1; n <= kCatalogueSections; ++n) {
        const std::string section = std::to_string(n);
        // Gaps are allowed: sections 1, 2 and 7 load three sounds.
        if (!ini.HasSection(section)) continue;
        const std::string name = ini.ReadString(section, "name", "");
        const float vol = ini.ReadFloat(section, "vol", 1.0f);
        const int pitch = ini.ReadInteger(section, "pitch", 1);
        // Only the low byte of loop counts: loop=1 plays looped, while loop=256 reads as 0 and
        // does not.
        const bool loop = (ini.ReadInteger(section, "loop", 0) & 0xFF) != 0;
        // Catalogue sounds load as effects, so the effects volume setting applies.
        LoadSound(name, loop, vol, static_cast<float>(pitch), false);
    }
    for (const std::string& value : ini.Rejected())
        Log("sound.rdi: " + value + " is not a usable number, default kept");
}

void TVelmoraSoundSystem::LoadSound(const std::string& name, bool loop, float volume, float,
                                    bool music) {
    if (!impl_->device) return;
    const float setting = music ? impl_->config.musicVolume : impl_->config.sfxVolume;
    // No sound is created, so later plays of this name find nothing and stay silent.
    if (setting == 0.0f) return;  // that class of sound is switched off

    const std::string relative = Impl::Key(name);
    // A name that would lead outside the game folder is refused before any file is looked for.
    if (!tv::StaysInside(relative)) {
        Log("Sound file outside the game folder: " + relative);
        ErrorBox("No SOUND file");
        return;
    }
    const auto file = tv::FindGameFile(impl_->config.gameDir, relative);
    if (!file) {
        Log("Sound file not found: " + relative);
        ErrorBox("No SOUND file");
        return;
    }
    // Checked before CreateSound, so a full table creates no device sound.
    if (impl_->table.size() >= kTableCapacity) {
        Log("Sound table full, not loaded: " + relative);
        return;
    }
    TSound* sound = impl_->device->CreateSound(
        relative, PlaysFromFile(*file) ? kSoundPlainStreamed : kSoundPlain);
    impl_->table.push_back(sound);
    // Volume 0.8 at setting 0.5 gives 0.8 × 100 × 0.5 = 40, kept as BaseVolume for later plays.
    sound->SetVolume(RoundVolume(static_cast<double>(volume) * 100.0 * setting));
    sound->BaseVolume = sound->Volume;
    sound->Loop = loop;
}

void TVelmoraSoundSystem::PlaySound(const std::string& name, float factor) {
    TSound* sound = FindSound(name);
    // A second play of the same sound in one frame is dropped until UpdateSounds clears the flag.
    if (!sound || sound->PlayedThisFrame) return;
    // factor scales the loaded volume: base 40 at factor 0.5 plays at 20; FadeInSound passes 0 to
    // start silent.
    sound->SetVolume(RoundVolume(static_cast<double>(sound->BaseVolume) * factor));
    sound->PlayAtOrigin(sound->Loop);
    sound->PlayedThisFrame = true;
}

bool TVelmoraSoundSystem::IsSoundPlaying(const std::string& name) {
    const TSound* sound = FindSound(name);
    // Asks for the status of the channel from the sound's last play.
    return sound && impl_->library->SQUALL_Channel_Status(sound->ChannelId) ==
                        SQUALL_CHANNEL_STATUS_PLAY;
}

void TVelmoraSoundSystem::StopSound(const std::string& name) {
    if (TSound* sound = FindSound(name)) sound->Stop();
}

void TVelmoraSoundSystem::FadeOutSound(const std::string& name, bool stopAtEnd) {
    TSound* sound = FindSound(name);
    // Only a sound that is playing and not already fading out starts a fade, and it fades from its
    // current volume.
    if (!sound || sound->FadingOut || !IsSoundPlaying(name)) return;
    // Restored when the fade ends, so the next play is not silent.
    sound->SavedVolume = sound->Volume;
    sound->FadeLevel = static_cast<float>(sound->Volume);
    sound->FadingOut = true;
    sound->FadingIn = false;
    sound->StopAtFadeEnd = stopAtEnd;
}

void TVelmoraSoundSystem::FadeInSound(const std::string& name, float rate) {
    TSound* sound = FindSound(name);
    if (!sound || sound->FadingIn) return;
    // Starts from silence; UpdateSounds raises FadeLevel by rate per millisecond up to BaseVolume.
    sound->SetVolume(0);
    sound->FadeLevel = 0.0f;
    sound->FadeInRate = rate;
    sound->FadingIn = true;
    sound->FadingOut = false;
    PlaySound(name, 0.0f);
}

void TVelmoraSoundSystem::StopAllSounds() {
    for (TSound* sound : impl_->table) {
        sound->Stop();
        sound->FadingIn = false;
    }
}

void TVelmoraSoundSystem::UnloadSound(const std::string& name) {
    TSound* sound = FindSound(name);
    if (!sound) return;
    // Unloaded before it is freed, so a shared sample stays only while another loaded sound holds
    // it; the entry leaves the table before the device destroys the sound.
    sound->Unload();
    auto& table = impl_->table;
    table.erase(std::find(table.begin(), table.end(), sound));  // later entries move up
    impl_->device->FreeSound(sound);
}

void TVelmoraSoundSystem::UpdateSounds(float frameMs) {
    // A NaN or negative frame time counts as 0, so fades never run backwards.
    if (!std::isfinite(frameMs) || frameMs < 0.0f) frameMs = 0.0f;
    for (TSound* sound : impl_->table) {
        sound->PlayedThisFrame = false;
        if (sound->FadingOut) {
            // Fade-out drops 0.1 volume per millisecond: at 16 ms a frame, volume 80 goes to 78.4,
            // rounded 78, and reaches 0 after 50 frames.
            const float step = frameMs * 0.1f;
            sound->FadeLevel = (sound->FadeLevel - step >= 0.0f) ? sound->FadeLevel - step : 0.0f;
            sound->SetVolume(RoundVolume(sound->FadeLevel));
            // The fade ends once the rounded volume is 0, so a level of 0.5 or less already ends
            // it.
            if (sound->Volume == 0) {
                if (sound->StopAtFadeEnd)
                    sound->Stop();
                else
                    sound->Pause();
                sound->SetVolume(sound->SavedVolume);  // the next play starts where it was
                sound->FadingOut = false;
            }
        }
        if (sound->FadingIn) {
            // With rate 0.05 at 16 ms a frame, the level rises 0.8 a frame, so base 40 is reached
            // after 50 frames; min stops it exactly at BaseVolume.
            sound->FadeLevel = std::min(static_cast<float>(sound->BaseVolume),
                                        sound->FadeLevel + frameMs * sound->FadeInRate);
            sound->SetVolume(RoundVolume(sound->FadeLevel));
            if (sound->Volume >= sound->BaseVolume) sound->FadingIn = false;
        }
    }
}

}  // namespace grumlet
