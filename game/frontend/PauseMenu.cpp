// The pause menu over a paused level: resume, restart the level, or leave it.
#include "frontend/Menu.h"

#include "frontend/MenuFrame.h"
#include "progress/Profiles.h"
#include "run/RunContext.h"

namespace grumlet {

namespace {
constexpr int kResume = 0, kRestart = 1, kLeave = 2;
}  // namespace

void PauseBecausePlayerIsAway(RunContext& run) {
    if (run.GameState != State::Playing) return;
    run.GameState = State::Paused;
    run.Log("paused: the player is away");
}

void PauseMenuFrame(RunContext& run, TProgress& progress) {
    UseScreenPictures(run, MenuScreen::Paused);
    TMenuUnit& m = run.Menu;
    m.PrevMenuSelection = m.MenuSelection;
    const TPointer pointer = ReadPointer(run);
    BeginScreen(run);
    const TScreenSize s = ScreenSize(run);
    const int32_t white = tv::Globals::RGBA(1, 1, 1, 1);
    run.Screen2D->DrawTexture(run.Globals->GetTex("testtest"), 0, 0, s.W, s.H, white, white,
                              white, white, 0, 0, 1, 1);

    const TMenuKeys keys = NavigateMenu(run, static_cast<int>(MenuScreen::Paused),
                                        {kResume, kRestart, kLeave}, kResume);
    m.MenuSelection = kNoItem;
    for (int i = kResume; i <= kLeave; ++i)
        if (MenuButton(run, "MenuBtn", s.W / 2, s.H / 2 + static_cast<float>(i) * 60 / s.sy,
                       512 / s.sx, 56 / s.sy, i))
            m.MenuSelection = i;

    const tv::BitmapParts& sheet = run.Fonts.MenuText2Sheet;
    const float x = s.W / 2, scale = 1 / s.sx;
    auto at = [&](float n) { return s.H / 2 + static_cast<float>(Step(run, n)); };
    // The title in the captions' own white, larger than the items, so that it
    // reads over the bright sky of the picture behind.
    DrawPart(run, "pm0", white, sheet, x, at(-75), 1.5f * scale);
    DrawItemCaption(run, "pm1", sheet, x, at(0), kResume, white, scale);
    DrawItemCaption(run, "pm3", sheet, x, at(60), kRestart, white, scale);
    DrawItemCaption(run, "pm2", sheet, x, at(120), kLeave, white, scale);
    PlayHoverSound(run);

    // Here a held button acts at once, latch or not; the latch is still set,
    // so the screen that follows waits for a release.
    // Escape, B and Start go back to the level.
    int chosen = pointer.button1 ? m.MenuSelection : kNoItem;
    if (!pointer.button1 && keys.any()) {
        chosen = keys.back || keys.start ? kResume : m.MenuSelection;
        LatchMenuKeys(run);
    }
    if (pointer.button1) m.ClickLatch = true;
    if (chosen != kNoItem) {
        switch (chosen) {
            case kResume:
                PlayMenuSound(run, "menu_enter");
                run.GameState = State::Playing;
                break;
            case kRestart:
                // What a restart costs is the main loop's business.
                run.GameState =
                    progress.ReplayMode ? State::RestartChosenLevel : State::LifeLost;
                break;
            case kLeave:
                run.GameState = State::QuitLevel;
                break;
            default:
                break;
        }
    }

    if (PointerDrives(run)) DrawPointer(run, pointer);
    EndScreen(run);
}

}  // namespace grumlet
