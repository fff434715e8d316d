/*
 * Shows a splash picture described by the [splash] section of an ini script, over a plain
 * background colour, with an optional sound, fading in, holding and fading out. LoadSplash reads
 * the script, loads the picture and the sound, and resets the clock and the latches, so it has to
 * run before the first SplashFrame. SplashFrame is then called once per drawn frame; it adds real
 * time from the engine's millisecond tick, draws one frame and returns true on the frame where the
 * splash ends, by time or by a skip. On that frame it has already called UnloadSplash, which frees
 * the texture and the sound. The splash shares SkipLatch and ClickLatch in run_.Menu with the menu
 * screens.
 */
#include "frontend/SplashScreen.h"

#include "engine/FilePath.h"
#include "frontend/Menu.h"
#include "base/IniFile.h"
#include "run/RunContext.h"

#include <algorithm>

namespace grumlet {

// Only a reference to the run is kept, so the run must outlive the splash.
Tsplashscreen::Tsplashscreen(RunContext& run) : run_(run) {}

// A missing key gives 1 second. A value outside 0..kMaxSplashPhaseSeconds is logged and clamped to
// the nearer end, for example -2 becomes 0.
float Tsplashscreen::PhaseSeconds(const IniFile& ini, const std::string& scriptPath,
                                  const char* key) const {
    const float seconds = ini.ReadFloat("splash", key, 1.0f);
    if (seconds >= 0 && seconds <= kMaxSplashPhaseSeconds) return seconds;
    const float used = seconds < 0 ? 0.0f : kMaxSplashPhaseSeconds;
    run_.Log(scriptPath + ": " + key + "=" + FormatGeneral(seconds, 7) + " is not between 0 and " +
             FormatGeneral(kMaxSplashPhaseSeconds) + " seconds, " + FormatGeneral(used) +
             " used");
    return used;
}

// Any mouse button, or any held key or controller button, counts as a wish to skip.
bool Tsplashscreen::SkipHeld(int16_t button1) const {
    return button1 != 0 || run_.InputDevice->AnyHeld();
}

void Tsplashscreen::LoadSplash(const std::string& scriptPath) {
    run_.Log("laduje splash z " + scriptPath);
    const auto script = tv::FindGameFile(run_.GameDir, scriptPath);
    // Without a script nothing is read, loaded or reset.
    if (!script) {
        run_.Log("splash script not found: " + scriptPath);
        return;
    }
    const IniFile ini(*script);
    if (!ini.Problem().empty()) run_.Log(scriptPath + " " + ini.Problem() + ", not read");
    const std::string s = "splash";
    // Each channel of the background defaults to 0, and the background is always opaque.
    BackColour = tv::Globals::RGBA(ini.ReadFloat(s, "bg_r", 0), ini.ReadFloat(s, "bg_g", 0),
                                   ini.ReadFloat(s, "bg_b", 0), 1);
    const std::string tex = ini.ReadString(s, "tex", "");
    EndByClick = ini.ReadInteger(s, "endbyclick", 0) != 0;
    FadeInTime = PhaseSeconds(ini, scriptPath, "fadeintime");
    ShowTime = PhaseSeconds(ini, scriptPath, "showtime");
    FadeOutTime = PhaseSeconds(ini, scriptPath, "fadeouttime");
    SoundName = ini.ReadString(s, "sound", "");
    SizeX = ini.ReadInteger(s, "size_x", 0);
    SizeY = ini.ReadInteger(s, "size_y", 0);
    Alpha = ini.ReadInteger(s, "alpha", 0) != 0;
    for (const std::string& value : ini.Rejected())
        run_.Log(scriptPath + ": " + value + " is not a usable number, default kept");

    // The picture's name comes from the script: one outside the game folder
    // is not loaded, and the splash runs without a picture.
    TextureId = -1;
    const std::string picture = tex.empty() ? std::string() : tv::GamePath(run_.GameDir, tex);
    if (tex.empty()) {
        run_.Log("splash without a picture: " + scriptPath);
    } else if (picture.empty()) {
        run_.Log("texture outside the game folder, not loaded: " + tv::NormalizeSlashes(tex));
    } else {
        // Alpha chooses between the picture's own alpha and an opaque colour key. An id of 0 means
        // the load failed, so TextureId stays -1 and no picture is drawn.
        const int id = run_.TextureFactory->LoadScreenTexture(
            picture, "splashtex", Alpha ? tv::kColourKeyOwnAlpha : tv::kColourKeyOpaque);
        if (id != 0) TextureId = id;
    }
    if (!SoundName.empty() && run_.SoundManager)
        run_.SoundManager->LoadSound(SoundName, false, 1.0f, 1.0f, false);

    Time = 0;
    Tick = PrevTick = 0;
    // SkipLatch is set so that a key already held when the splash starts cannot skip it.
    run_.Menu.SkipLatch = true;
}

bool Tsplashscreen::SplashFrame() {
    Tick = static_cast<float>(run_.Engine->TickCount());
    // On the first frame PrevTick is 0, so it takes Tick and Time stays 0. The sound check further
    // on relies on this: it starts the sound only while Time is 0.
    if (PrevTick == 0) PrevTick = Tick;
    Time += (Tick - PrevTick) * 0.001f;

    const float w = static_cast<float>(run_.ScreenWidth), h = static_cast<float>(run_.ScreenHeight);
    // The height follows size_x too, so the picture keeps the layout's proportions.
    const float width = SizeX != 0 ? static_cast<float>(SizeX) / run_.Scale2DX : w;
    // A size_x of 0 gives the full screen width and height.
    const float height = SizeX != 0 ? static_cast<float>(SizeX) / run_.Scale2DY : h;

    int mouseX = 0, mouseY = 0;
    int16_t button1 = 0;
    run_.InputDevice->GetMouseState(mouseX, mouseY, button1);
    run_.Engine->Clear(0);
    run_.Screen2D->BeginDraw();
    run_.Screen2D->SetMode(5);
    run_.Screen2D->DrawFilledBox(0, 0, w, h, BackColour, BackColour, BackColour, BackColour);

    TVelmoraSoundSystem* sound = run_.SoundManager.get();
    if (sound && !SoundName.empty() && Time == 0 && !sound->IsSoundPlaying(SoundName))
        sound->PlaySound(SoundName, 1.0f);

    const float a = FadeInTime, s = ShowTime, o = FadeOutTime, t = Time;
    if (TextureId != -1) {
        float alpha = 1;
        // For example, with fadeintime 1, showtime 2 and fadeouttime 1: at t=0.5 alpha is 0.5,
        // from t=1 to t=3 it is 1, at t=3.5 it is 0.5, and after t=4 the splash ends.
        if (t < a)
            alpha = std::min(1.0f, t / a);
        else if (t > a + s)
            alpha = std::max(0.0f, 1 - (t - a - s) / o);
        DrawImageId(run_, TextureId, tv::Globals::RGBA(1, 1, 1, alpha),
                    static_cast<float>(run_.ScreenWidth / 2),
                    static_cast<float>(run_.ScreenHeight / 2), width, height);
    }

    bool ended = false;
    // Once time has run out, the picture and the sound are freed here, and the frame drawn just
    // before is still presented.
    if (t > a + s + o) {
        UnloadSplash();
        ended = true;
    } else {
        PrevTick = Tick;
    }
    run_.Screen2D->EndDraw();
    run_.Engine->RenderToScreen();

    // A skip counts only once the keys held from before have been let go.
    const bool skipHeld = SkipHeld(button1);
    if (!skipHeld) run_.Menu.SkipLatch = false;
    // A skip takes effect only when the script set endbyclick. The sound is stopped before it is
    // unloaded.
    if (!ended && skipHeld && !run_.Menu.SkipLatch && EndByClick) {
        if (sound && !SoundName.empty()) sound->StopSound(SoundName);
        UnloadSplash();
        run_.Menu.SkipLatch = true;
        ended = true;
    }
    // The button that skipped the splash, or is still held as it ends, must
    // be let go before the next screen takes a click.
    if (ended) run_.Menu.ClickLatch = true;
    // The splash loop runs inside one pass of the main loop, so it moves the
    // sound fades on itself.
    if (sound) sound->UpdateSounds(run_.FrameTime);
    return ended;
}

// TextureId becomes -1 and the durations become 0, so a later frame draws no picture and no
// texture is deleted twice.
void Tsplashscreen::UnloadSplash() {
    if (TextureId != -1 && run_.TextureFactory) run_.TextureFactory->DeleteTexture(TextureId);
    if (!SoundName.empty() && run_.SoundManager) run_.SoundManager->UnloadSound(SoundName);
    TextureId = -1;
    EndByClick = false;
    FadeInTime = ShowTime = FadeOutTime = 0;
    Time = 0;
    run_.Log("SPLASH :: Unloaded");
}

}  // namespace grumlet
