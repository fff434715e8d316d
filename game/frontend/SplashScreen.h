// Scripted splash pictures (.rds files under splash/) played before and after
// the campaign: one picture faded in, shown and faded out over a background
// colour, with an optional sound, optionally cut short by any key, click or
// controller button.
// A splash runs in a loop of its own: LoadSplash, then SplashFrame until it
// answers true.
#pragma once

#include <cstdint>
#include <string>

namespace grumlet {

class IniFile;
struct RunContext;

// The longest a phase of a splash may take: a script asking for more (a
// picture shown for hours, which endbyclick=0 would not let the player skip)
// gets this, with a log line.
constexpr float kMaxSplashPhaseSeconds = 60.0f;

class Tsplashscreen {
public:
    explicit Tsplashscreen(RunContext& run);
    // Loads the script (relative to the game folder), its picture and its
    // sound. A missing script loads nothing: the next frames end the splash
    // without a picture.
    void LoadSplash(const std::string& scriptPath);
    // Draws and presents one frame; true when the splash has ended (it is
    // then unloaded).
    bool SplashFrame();
    // Frees the picture and the sound and resets the phases.
    void UnloadSplash();

    float Time = 0;                 // seconds since the splash started
    float Tick = 0, PrevTick = 0;   // engine ticks of this and the previous frame; 0 = not started
    int32_t TextureId = -1;         // the picture ("splashtex"), -1 none
    int32_t BackColour = 0;
    float FadeInTime = 0, ShowTime = 0, FadeOutTime = 0;   // seconds
    bool EndByClick = false;
    std::string SoundName;          // kept after an unload until the next load
    int32_t SizeX = 0, SizeY = 0;   // layout units, 0 = the whole screen
    bool Alpha = false;             // the picture has its own transparency

private:
    // A phase's length from the script, held to 0..kMaxSplashPhaseSeconds.
    float PhaseSeconds(const IniFile& ini, const std::string& scriptPath, const char* key) const;
    // Any key, mouse button or controller button.
    bool SkipHeld(int16_t button1) const;
    RunContext& run_;
};

}  // namespace grumlet
