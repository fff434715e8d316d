// The main menu: the title picture with the bobbing logo and the item column,
// or, before a saved game is thrown away, the new-game confirmation panel.
#include "frontend/Menu.h"

#include "frontend/MenuFrame.h"
#include "progress/Profiles.h"
#include "run/RunContext.h"

#include <cmath>

namespace grumlet {

namespace {

// Item numbers of the main menu.
constexpr int kContinue = -1;   // shown with a saved game only
constexpr int kPlay = 0;        // "play" without a saved game, "new game" with one
constexpr int kCredits = 1;
constexpr int kQuit = 2;
constexpr int kDelete = 10;     // confirmation panel: throw the saved game away
constexpr int kCancel = 11;     // confirmation panel: keep it

void DrawDecorations(RunContext& run, const TScreenSize& s) {
    const int32_t white = tv::Globals::RGBA(1, 1, 1, 1);
    DrawImage(run, "MainMenuTex", white, s.W / 2, s.H / 2, s.W, s.H);
    // The logo bobs by 10 pixels, about once in 6.3 seconds.
    const double bob = 10 * std::sin(run.Engine->TickCount() * 0.001);
    const float logo = 720 / s.sy;
    DrawImage(run, "gameLogo", white, s.W / 1.4f, s.H / 5.2f - static_cast<float>(bob), logo,
              logo);
    DrawImage(run, "loga", white, s.W - s.W / 1.08f, s.H / 1.12f, 256 / s.sy, 256 / s.sy);
    DrawImage(run, "fullhd", white, s.W - s.W / 1.08f, s.H - s.H / 1.08f, 120 / s.sy, 54 / s.sy);
    DrawText(run, "v.1.0.5", run.Fonts.Font1Sheet, s.W / 1.04f, s.H - s.H / 1.01f, 0.6f / s.sx,
             0.5f);
}

void DrawConfirmationPanel(RunContext& run, const TScreenSize& s) {
    TMenuUnit& m = run.Menu;
    const tv::BitmapParts& sheet = run.Fonts.MenuText1Sheet;
    const int32_t white = tv::Globals::RGBA(1, 1, 1, 1);
    const int32_t shade = tv::Globals::RGBA(0, 0, 0, 0.8f);
    const float halfW = static_cast<float>(s.Wi / 7), halfH = static_cast<float>(s.Hi / 8);
    run.Screen2D->DrawFilledBox(s.W / 2 - halfW, s.H / 2 - halfH, s.W / 2 + halfW, s.H / 2 + halfH,
                                shade, shade, shade, shade);
    // The question at the size of the menu's items: readable at 800 x 600.
    DrawPart(run, "m_nowagra", tv::Globals::RGBA(1, 1, 1, 0.9f), sheet, s.W / 2, s.H / 2.3f,
             1.0f / s.sx);
    const float xl = s.W / 2 - static_cast<float>(s.Wi / 16);
    const float xr = s.W / 2 + static_cast<float>(s.Wi / 16);
    DrawPart(run, "m_anuluj", white, sheet, xl, s.H / 1.85f, 0.6f / s.sx);
    if (MenuButton(run, "btndel", xl, s.H / 2, 64 / s.sy, 64 / s.sy, kCancel))
        m.MenuSelection = kCancel;
    DrawPart(run, "m_usun", white, sheet, xr, s.H / 1.85f, 0.6f / s.sx);
    if (MenuButton(run, "btnok", xr, s.H / 2, 64 / s.sy, 64 / s.sy, kDelete))
        m.MenuSelection = kDelete;
}

void DrawItems(RunContext& run, const TScreenSize& s, bool savedGame) {
    TMenuUnit& m = run.Menu;
    const tv::BitmapParts& sheet = run.Fonts.MenuText1Sheet;
    const float x = s.W / 1.18f, y0 = s.H / 1.2f;
    for (int i = savedGame ? kContinue : kPlay; i <= kQuit; ++i)
        if (MenuButton(run, "MenuBtn", x, y0 + static_cast<float>(i) * 60 / s.sy, 320 / s.sx,
                       56 / s.sy, i))
            m.MenuSelection = i;

    const int32_t colour = tv::Globals::RGBA(1, 1, 1, 0.9f);
    const float scale = 1 / s.sx;
    auto at = [&](float n) { return y0 + static_cast<float>(Step(run, n)); };
    if (savedGame) {
        DrawItemCaption(run, "m1", sheet, x, at(-60), kContinue, colour, scale);
        DrawItemCaption(run, "m2", sheet, x, y0, kPlay, colour, scale);
    } else {
        DrawItemCaption(run, "m1", sheet, x, y0, kPlay, colour, scale);
    }
    DrawItemCaption(run, "m4", sheet, x, at(60), kCredits, colour, scale);
    DrawItemCaption(run, "m5", sheet, x, at(120), kQuit, colour, scale);
}

void ActOnClick(RunContext& run, TProgress& progress) {
    TMenuUnit& m = run.Menu;
    TVelmoraSoundSystem* sound = run.SoundManager.get();
    const int32_t level = progress.ProfileData.CurrentLevel;
    const int item = m.MenuSelection;
    if (item == kPlay && level > 0) {
        PlayMenuSound(run, "menu_enter");
        m.NewGameConfirm = true;
    } else if ((item == kPlay && level == 0) || (item == kContinue && level > 0)) {
        if (sound) sound->FadeOutSound("music_menu", true);
        PlayMenuSound(run, "menu_enter");
        run.Engine->Wait(400);
        if (level != 0) {
            run.GameState = State::WorldMap;
        } else {
            if (sound) {
                sound->StopAllSounds();
                sound->UpdateSounds(run.FrameTime);
            }
            run.GameState = State::IntroSequence;
        }
    } else if (item == kCredits) {
        PlayMenuSound(run, "menu_enter");
        run.Engine->Wait(400);
        run.GameState = State::Credits;
    } else if (item == kQuit) {
        if (sound) sound->StopSound("music_menu");
        PlayMenuSound(run, "menu_enter");
        run.Engine->Wait(400);
        run.GameState = State::Quit;
    } else if (item == kDelete) {
        // No file any more: a new game. A file that stays keeps its
        // progress, and the player has been told.
        if (DeleteProfile(run, 0)) LoadProfile(run, progress, 0);
        m.NewGameConfirm = false;
        PlayMenuSound(run, "menu_enter");
    } else if (item == kCancel) {
        m.NewGameConfirm = false;
        PlayMenuSound(run, "menu_enter");
    }
}

}  // namespace

void MainMenuFrame(RunContext& run, TProgress& progress) {
    UseScreenPictures(run, MenuScreen::MainMenu);
    // Back from a level, the intro or another screen: what only those draw
    // (the loading and pause picture, the game-over and the credits
    // pictures) goes until they are shown again.
    ReleaseScreenPictures(run, {MenuScreen::MainMenu});
    TMenuUnit& m = run.Menu;
    m.PrevMenuSelection = m.MenuSelection;
    if (run.SoundManager && !run.SoundManager->IsSoundPlaying("music_menu"))
        run.SoundManager->PlaySound("music_menu", 1.0f);
    const TPointer pointer = ReadPointer(run);
    BeginScreen(run);
    const TScreenSize s = ScreenSize(run);
    DrawDecorations(run, s);

    const bool savedGame = progress.ProfileData.CurrentLevel > 0;
    TMenuKeys keys =
        m.NewGameConfirm
            ? NavigateMenu(run, kNewGamePanel, {kCancel, kDelete}, kCancel)
            : savedGame ? NavigateMenu(run, static_cast<int>(MenuScreen::MainMenu),
                                       {kContinue, kPlay, kCredits, kQuit}, kContinue)
                        : NavigateMenu(run, static_cast<int>(MenuScreen::MainMenu),
                                       {kPlay, kCredits, kQuit}, kPlay);
    m.MenuSelection = kNoItem;
    if (m.NewGameConfirm)
        DrawConfirmationPanel(run, s);
    else
        DrawItems(run, s, savedGame);
    PlayHoverSound(run);

    if (keys.back && m.NewGameConfirm) {
        // Escape on the panel keeps the saved game.
        m.MenuSelection = kCancel;
        keys.activate = true;
    }
    bool clicked = false;
    if (!pointer.button1) {
        m.ClickLatch = false;
    } else if (!m.ClickLatch) {
        m.ClickLatch = clicked = true;
        ActOnClick(run, progress);
    }
    if (!clicked && (keys.activate || keys.start) && m.MenuSelection != kNoItem) {
        LatchMenuKeys(run);
        ActOnClick(run, progress);
    }

    if (PointerDrives(run)) DrawPointer(run, pointer);
    EndScreen(run);
}

}  // namespace grumlet
