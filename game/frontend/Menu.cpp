#include "frontend/Menu.h"

#include "shell/IniFile.h"
#include "shell/MainForm.h"

#include <chrono>

namespace grumlet {

// The menu screens arrive with their own work. Until then each screen shows a
// plain frame and moves on the way a player would expect: the intro ends at
// once, the main menu starts the campaign, paused play resumes.

namespace {
void PlainFrame(TMainForm& game) {
    game.Engine->Clear(0);
    game.Engine->RenderToScreen();
}
}  // namespace

void IntroFrame(TMainForm& game) { game.GameState = 3; }
void MainMenuFrame(TMainForm& game) {
    PlainFrame(game);
    game.GameState = 11;
}
void PauseMenuFrame(TMainForm& game) {
    PlainFrame(game);
    game.GameState = 2;
}
void GameOverFrame(TMainForm& game) {
    PlainFrame(game);
    game.GameState = 0;
}
void LoadingScreenFrame(TMainForm& game) {
    // Loading calls this after every step, dozens of times per level; waiting
    // for the display each time would make loading several times slower than
    // the work itself. A new frame is shown at most every 40 ms of real time,
    // which still turns the disc smoothly. A fixed-clock run shows every frame
    // so that it stays reproducible.
    using namespace std::chrono;
    const double now = duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
    if (!game.Options.fixedClock && now - game.Menu.LastLoadingFrameMs < 40.0) return;
    game.Menu.LastLoadingFrameMs = now;

    const float w = static_cast<float>(game.ScreenWidth), h = static_cast<float>(game.ScreenHeight);
    const int32_t white = tv::Globals::RGBA(1, 1, 1, 1);
    game.Engine->Clear(0);
    game.Screen2D->BeginDraw();
    game.Screen2D->SetMode(5);
    DrawImage(game, "TestTest", white, static_cast<float>(game.ScreenWidth / 2),
              static_cast<float>(game.ScreenHeight / 2), w, h);
    const float disc = 128 / game.Scale2DX;
    DrawImage(game, game.Menu.LoadingDisc ? "cd2" : "cd1", white, w / 1.1f, h / 1.1f, disc, disc);
    game.Menu.LoadingDisc = !game.Menu.LoadingDisc;
    game.Screen2D->EndDraw();
    game.Engine->RenderToScreen();
}
void CreditsFrame(TMainForm& game) {
    PlainFrame(game);
    game.GameState = 0;
}
void WorldMapFrame(TMainForm& game, int) {
    PlainFrame(game);
    game.GameState = 1;
}

void DrawImageId(TMainForm& game, int textureId, int32_t colour, float cx, float cy, float w,
                 float h) {
    game.Screen2D->DrawTexture(textureId, cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, colour,
                               colour, colour, colour, 0, 0, 1, 1);
}
void DrawImage(TMainForm& game, const std::string& name, int32_t colour, float cx, float cy,
               float w, float h) {
    DrawImageId(game, game.Globals->GetTex(name), colour, cx, cy, w, h);
}
bool Button(TMainForm& game, const std::string& name, float cx, float cy, float w, float h) {
    return game.Screen2D->DrawButton(game.Globals->GetTex(name + "1"),
                                     game.Globals->GetTex(name + "0"),
                                     RoundHalfEven(cx - w / 2), RoundHalfEven(cy - h / 2),
                                     RoundHalfEven(cx + w / 2), RoundHalfEven(cy + h / 2)) != 0;
}
bool SquareButton(TMainForm& game, const std::string& name, float cx, float cy, float size) {
    return Button(game, name, cx, cy, size, size);
}

}  // namespace grumlet
