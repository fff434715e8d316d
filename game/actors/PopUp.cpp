#include "actors/PopUp.h"

#include "engine/FilePath.h"
#include "frontend/Menu.h"
#include "progress/Profiles.h"
#include "base/IniFile.h"
#include "levels/LevelFiles.h"
#include "run/RunContext.h"
#include "stage/Hero.h"

namespace grumlet {

namespace {

// Registers banner n's picture with the level, unless an earlier trigger
// has it already. The level's file names it: a picture that would lie
// outside the game folder is not loaded (the trigger still works). A
// picture that cannot be loaded is logged here, once a level.
void LoadBanner(TPopUpUnit& unit, RunContext& run, int n) {
    TPopup& p = unit.Popups[n];
    if (!run.TextureFactory || !run.Globals) return;
    if (!p.Tex.empty() && run.Globals->GetTex(p.Tex) != 0) return;   // another trigger's
    const std::string relative = "gfx/tut/" + p.Tex + "_" + run.Settings.Language + ".dds";
    const std::string path = p.Tex.empty() ? std::string() : tv::GamePath(run.GameDir, relative);
    if (!p.Tex.empty() && path.empty())
        run.Log("texture outside the game folder, not loaded: " + relative);
    else if (!path.empty())
        // With its smaller levels: a banner opens from nothing and is drawn
        // shrunk first, which would have them made in the frame it opens.
        // They are what the renderer would make then, so the picture is the
        // same.
        run.TextureFactory->LoadTexture(path, p.Tex, -1, -1, tv::kColourKeyOwnAlpha, -1, -1);
    p.PictureLoaded = !p.Tex.empty() && run.Globals->GetTex(p.Tex) != 0;
    if (!p.PictureLoaded)
        run.Log("tutorial banner " + std::to_string(n) + " has no picture (" + relative +
                "); it is not drawn");
}

}  // namespace

void LoadPopups(TPopUpUnit& unit, const TLevelInfo& info, RunContext& run, int level) {
    unit.PopupCount = 0;
    for (TPopup& p : unit.Popups) p = TPopup{};
    unit.MissionTimer = 0;

    const std::string relative = LevelFolder(level) + "popup.rdi";
    const auto file = tv::FindGameFile(run.GameDir, relative);
    if (!file) return;   // a level without tutorial banners
    const IniFile ini(*file);
    const auto log = [&run](const std::string& line) { run.Log(line); };
    LogUnreadFile(ini, relative, log);
    for (int n = 1; n <= kPopupSlots; ++n) {
        const std::string section = std::to_string(n);
        if (!ini.HasSection(section)) continue;
        const auto place = ReadPlace(ini, relative, section, info, "banner", log);
        if (!place) continue;
        TPopup& p = unit.Popups[n];
        p.Active = true;
        p.X = place->X;
        p.Y = place->Y;
        p.Range = ini.ReadFloat(section, "range", 0);
        p.Tex = ini.ReadString(section, "tex", "");
        ++unit.PopupCount;
        // Decoded with the level, not in the play frame the banner opens.
        LoadBanner(unit, run, n);
    }
    LogRejectedValues(ini, relative, log);
}

void UnloadPopups(TPopUpUnit& unit, RunContext& run) {
    for (TPopup& p : unit.Popups) {
        if (p.PictureLoaded && run.TextureFactory && run.Globals)
            if (const int id = run.Globals->GetTex(p.Tex); id != 0)
                run.TextureFactory->DeleteTexture(id);
        p.PictureLoaded = false;
        p.Active = false;
    }
    unit.PopupCount = 0;
}

void UpdatePopups(TPopUpUnit& unit, const THero& hero, RunContext& run) {
    if (unit.PopupCount == 0) return;
    for (int n = 1; n <= kPopupSlots; ++n) {
        const TPopup& p = unit.Popups[n];
        if (!p.Active) continue;
        const float d =
            tv::Globals::Distance2D(hero.PlayerX, hero.PlayerY + hero.BodyOffset, p.X, p.Y);
        PopupStep(unit, run, n, d < p.Range ? 1 : -1);
    }
}

void PopupStep(TPopUpUnit& unit, RunContext& run, int n, int near) {
    if (n < 1 || n > kPopupSlots) return;
    int32_t& state = run.Play.PopupFades.PopupState[n];
    float& alpha = run.Play.PopupFades.PopupAlpha[n];

    bool opening = false;
    if (near == 1 && state == PopupFade::Hidden) {
        state = PopupFade::FadingIn;
        opening = true;
    }
    if (near == -1 && alpha != 0) state = PopupFade::FadingOut;
    if (state == PopupFade::Hidden) return;

    // The sound goes with the start of the fade-in, once: a frame of zero
    // length (the first after a load) must not start it a second time.
    if (opening && run.SoundManager) run.SoundManager->PlaySound("popup", 1.0f);

    run.Screen2D->SetMode(5);
    run.Screen2D->BeginDraw();
    // 800 units of the 1280-wide layout; the banner is four times as wide as
    // high and grows with its opacity.
    // A banner without a picture (or a fade left from the last level where
    // this level has no trigger) draws nothing rather than a blank box.
    const float m = 800 / run.Scale2DX;
    const std::string& tex = unit.Popups[n].Tex;
    if (const int id = tex.empty() ? 0 : run.Globals->GetTex(tex); id != 0)
        DrawImageId(run, id, tv::Globals::RGBA(1, 1, 1, alpha),
                    static_cast<float>(run.ScreenWidth) / 2,
                    static_cast<float>(run.ScreenHeight) / 1.3f, m * alpha, 0.25f * m * alpha);

    // Full in 100 ms, gone in 200 ms. A fade that lands exactly on its end
    // settles too, so a banner can always open again.
    if (state == PopupFade::FadingIn && alpha < 1) alpha += 0.01f * run.FrameTime;
    if (state == PopupFade::FadingOut && alpha > 0) alpha -= 0.005f * run.FrameTime;
    if (alpha >= 1 && state == PopupFade::FadingIn) {
        alpha = 1;
        state = PopupFade::Shown;
    }
    if (alpha <= 0 && state == PopupFade::FadingOut) {
        alpha = 0;
        state = PopupFade::Hidden;
    }
    run.Screen2D->EndDraw();
}

void ShowMissionEnd(TPopUpUnit& unit, RunContext& run, const TProgress& progress) {
    UseScreenPictures(run, MenuScreen::MissionEnd);
    float& t = unit.MissionTimer;
    t += 0.035f * run.FrameTime;
    run.Screen2D->BeginDraw();
    run.Screen2D->SetMode(5);

    // Fades in over about 1.4 s, stays 2.9 s, fades out over 2.9 s.
    int32_t colour = 0;   // fully transparent once faded out
    if (t < 50)
        colour = tv::Globals::RGBA(1, 1, 1, t / 50);
    else if (t < 150)
        colour = tv::Globals::RGBA(1, 1, 1, 1);
    else if (t < 250)
        colour = tv::Globals::RGBA(1, 1, 1, 1 - (t - 150) / 100);

    if (t > 200 && run.SoundManager) run.SoundManager->FadeOutSound("end_mission", true);
    // 512 units of the layout, growing slowly to 640.
    const float size = 512 / run.Scale2DX * (t / 1000 + 1);
    DrawImage(run, "End_Mission", colour, static_cast<float>(run.ScreenWidth) / 2,
              static_cast<float>(run.ScreenHeight) / 2, size, size);
    if (t > 250) {
        if (run.SoundManager) run.SoundManager->StopAllSounds();
        run.GameState = progress.ReplayMode ? State::QuitLevel : State::LevelCompleted;
    }
    run.Screen2D->EndDraw();
}

}  // namespace grumlet
