// Game over: the picture zooms slowly while it fades in and out over black,
// then the main menu. About 13.3 seconds of frame time.
#include "frontend/Menu.h"

#include "frontend/MenuFrame.h"
#include "progress/Profiles.h"
#include "run/RunContext.h"

namespace grumlet {

namespace {
// Phases on the screen's clock, which runs at 0.03 units per millisecond.
constexpr float kFadeInEnd = 100, kFadeOutStart = 250, kPictureEnd = 350, kScreenEnd = 400;

int32_t PictureColour(float t) {
    int32_t c = tv::Globals::RGBA(0, 0, 0, 1);
    if (t < kFadeInEnd) c = tv::Globals::RGBA(1, 1, 1, t / kFadeInEnd);
    if (t >= kFadeInEnd && t < kPictureEnd) c = tv::Globals::RGBA(1, 1, 1, 1);
    if (t >= kFadeOutStart && t < kPictureEnd)
        c = tv::Globals::RGBA(1, 1, 1, 1 - (t - kFadeOutStart) / (kPictureEnd - kFadeOutStart));
    return c;
}
}  // namespace

void GameOverFrame(RunContext& run, TProgress&) {
    UseScreenPictures(run, MenuScreen::GameOver);
    TMenuUnit& m = run.Menu;
    m.GameOverTime += run.FrameTime * 0.03f;
    const float t = m.GameOverTime;

    BeginScreen(run);
    run.Screen2D->SetBlending(6, 5, true);
    const TScreenSize s = ScreenSize(run);
    const int32_t black = tv::Globals::RGBA(0, 0, 0, 1);
    run.Screen2D->DrawFilledBox(0, 0, s.W, s.H, black, black, black, black);
    if (t > kPictureEnd && run.SoundManager) run.SoundManager->FadeOutSound("game_over", true);
    const float size = 512 / s.sx * (t / 1000 + 1);
    DrawImage(run, "Game_Over", PictureColour(t), static_cast<float>(s.Wi / 2),
              static_cast<float>(s.Hi / 2), size, size);
    if (t > kScreenEnd) {
        if (run.SoundManager) run.SoundManager->StopAllSounds();
        run.GameState = State::MainMenu;
        m.GameOverTime = 0;   // the next game over runs the whole sequence again
        m.ClickLatch = true;  // a button held now acts in the menu only after a release
    }
    EndScreen(run);
}

}  // namespace grumlet
